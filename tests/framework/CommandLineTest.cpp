// The command line: splitting into options, each option's effect, and the error box of an
// unknown one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "base/SystemUtils.h"
#include "platform/MessageBox.h"
#include "tests/support/VornAppTestApp.h"
#include "tests/support/TempDir.h"

namespace {

class OptionRecorder : public TestApp {
public:
    // The base version is not called, so no field changes and an unknown name raises no error box;
    // only the splitting is under test.
    void ApplyCommandLineOption(const std::string& name, const std::string& value) override {
        options.emplace_back(name, value);
    }
    std::vector<std::pair<std::string, std::string>> options;
};

TEST(CommandLine, SplitsNamesAndValues) {
    using Options = std::vector<std::pair<std::string, std::string>>;
    const std::pair<const char*, Options> cases[] = {
        {"-play", {{"-play", ""}}},
        {"-record -recnum=3", {{"-record", ""}, {"-recnum", "3"}}},
        {"-demofile=\"my demo.dmo\" -play", {{"-demofile", "my demo.dmo"}, {"-play", ""}}},
        {"-demofile=\"a=b.dmo\"", {{"-demofile", "ab.dmo"}}},  // '=' inside quotes is swallowed
        {"  -screensaver   ", {{"-screensaver", ""}}},
        {"-changedir=/tmp/x", {{"-changedir", "/tmp/x"}}},
        {"", {}},
    };
    for (const auto& [text, expected] : cases) {
        OptionRecorder app;
        // Options arrive in the order of the text. One without "=" still arrives, with an empty
        // value, and empty text causes no call.
        app.ParseCommandLineArgs(text);
        EXPECT_EQ(app.options, expected) << text;
    }
}

TEST(CommandLine, OptionsSetTheirFields) {
    TestApp app;
    SetAppDataFolder("/data/vorn/");
    app.ParseCommandLineArgs("-record");
    EXPECT_TRUE(app.mRecordingDemo);
    app.ParseCommandLineArgs("-play");
    EXPECT_TRUE(app.mPlayingDemo);
    // Playing and recording exclude each other: -play clears the flag that -record set on this
    // same object.
    EXPECT_FALSE(app.mRecordingDemo);
    app.ParseCommandLineArgs("-demofile=run.dmo");
    EXPECT_EQ(app.mDemoFileName, "/data/vorn/run.dmo");
    app.ParseCommandLineArgs("-demofile=c:\\demos\\run.dmo");
    // A path with a drive letter is kept whole, where the bare run.dmo above got the data folder
    // in front.
    EXPECT_EQ(app.mDemoFileName, "c:\\demos\\run.dmo");
    app.ParseCommandLineArgs("-recnum=0");
    EXPECT_TRUE(app.mRecordingDemo);
    // With no numbered demo found in the folder, the next number is 1.
    EXPECT_EQ(app.mDemoFileName, "/data/vorn/vornapp1.dmo");
    app.ParseCommandLineArgs("-screensaver -changedir=/somewhere");
    EXPECT_TRUE(app.mScreenSaverMode);
    EXPECT_EQ(app.mProgramFolder, "/somewhere");
    // The data folder is shared by the whole process, so leaving it set would redirect later
    // tests.
    SetAppDataFolder("");

    TestApp fromProcess;
    VornAppBase::SetProcessCommandLine("-play");
    fromProcess.ParseCommandLine();
    // Emptied before the checks, which need only what the parse has already stored in fromProcess.
    VornAppBase::SetProcessCommandLine("");
    EXPECT_TRUE(fromProcess.mCommandLineParsed);
    EXPECT_TRUE(fromProcess.mPlayingDemo);
}

TEST(CommandLine, NumberedDemoCountsAreHeldToTheirRangeBeforeAnyArithmetic) {
    testing_support::TempDir data;
    SetAppDataFolder(data.Str() + "/");
    // The numbers have a gap, and the highest one counts. Recording takes the next, 5 + 1 = 6,
    // whatever count is given. Playing steps back from 5, so -playnum=2 names 4 although no such
    // file exists. The largest step is 99999, and 5 - 99999 gives the -99994 in the table.
    for (int n : {1, 2, 5}) std::ofstream(data.Path() / ("vornapp" + std::to_string(n) + ".dmo")) << "x";
    const struct {
        const char* option;
        const char* file;
    } cases[] = {
        {"-playnum=1", "vornapp5.dmo"},
        {"-playnum=2", "vornapp4.dmo"},
        {"-playnum=-2147483648", "vornapp5.dmo"},
        {"-playnum=2147483647", "vornapp-99994.dmo"},
        {"-playnum=99999999999999999999", "vornapp-99994.dmo"},
        {"-playnum=x", "vornapp5.dmo"},
        {"-recnum=-2147483648", "vornapp6.dmo"},
        {"-recnum=2147483647", "vornapp6.dmo"},
    };
    for (const auto& c : cases) {
        TestApp app;
        app.ParseCommandLineArgs(c.option);
        EXPECT_EQ(app.mDemoFileName, data.Str() + "/" + c.file) << c.option;
    }
    SetAppDataFolder("");
}

TEST(CommandLine, SettingsNumbersAreHeldToTheirRange) {
    const struct {
        int32_t x, y;
        // One coordinate out of range discards both: INT32_MAX with a valid 10 leaves -1 and -1.
        int32_t keptX, keptY;
        // The stored number and the percentage expected after the read, held to 0 to 100: 101
        // becomes 100.
        int32_t music, volume;
    } cases[] = {
        {100, 200, 100, 200, 85, 85},
        {-40, 10, -40, 10, 0, 0},
        {INT32_MAX, 10, -1, -1, INT32_MAX, 100},
        {10, INT32_MIN, -1, -1, INT32_MIN, 0},
        {INT32_MAX - 5, INT32_MAX - 5, -1, -1, 101, 100},
    };
    for (const auto& c : cases) {
        TestApp app;
        ASSERT_TRUE(app.RegistryWriteInteger("PreferredX", c.x));
        ASSERT_TRUE(app.RegistryWriteInteger("PreferredY", c.y));
        ASSERT_TRUE(app.RegistryWriteInteger("MusicVolume", c.music));
        ASSERT_TRUE(app.RegistryWriteInteger("Muted", INT32_MIN));
        app.ReadSettings();
        EXPECT_EQ(app.mPreferredX, c.keptX) << c.x;
        EXPECT_EQ(app.mPreferredY, c.keptY) << c.y;
        // The volume is a fraction, and 0.85 * 100 can land just below 85, which the cast alone
        // would cut to 84.
        EXPECT_EQ(static_cast<int>(app.mMusicVolume * 100 + 0.5), c.volume) << c.music;
        EXPECT_EQ(app.mMuteCount, 0);
        app.WriteSettings();  // and back, without overflow
    }
}

// Writes each box to stderr, so the parent of a death test can see it.
class PrintingBoxes : public platform::MessageBoxBackend {
public:
    int32_t Show(const platform::MessageBoxRequest& request) override {
        std::fprintf(stderr, "[%s] %s\n", request.caption.c_str(), request.text.c_str());
        return platform::IDOK;
    }
};

TEST(CommandLineDeathTest, UnknownOptionShowsTheErrorBoxAndExitsWithZero) {
    // This style starts the test program anew for the child instead of only forking, so threads of
    // the parent cannot disturb it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* option : {"-Play", "-bogus=1"}) {
        // The pattern needs to match only part of the child's stderr, so five characters of the
        // option are enough: "-bogu" for "-bogus=1". The case of "-Play" shows that option names
        // are case-sensitive.
        EXPECT_EXIT(
            {
                PrintingBoxes boxes;
                platform::ScopedMessageBoxBackend scoped(boxes);
                TestApp app;
                app.ParseCommandLineArgs(option);
            },
            ::testing::ExitedWithCode(0),
            std::string("\\[FATAL ERROR\\] Invalid command line parameter: ") + std::string(option).substr(0, 5));
    }
}

}  // namespace
