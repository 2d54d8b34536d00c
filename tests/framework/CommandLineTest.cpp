// The command line: splitting into options, each option's effect, and the error box of an
// unknown one.
#include <gtest/gtest.h>

#include <cstdio>

#include "base/SystemUtils.h"
#include "platform/MessageBox.h"
#include "tests/support/VornAppTestApp.h"

namespace {

class OptionRecorder : public TestApp {
public:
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
    EXPECT_FALSE(app.mRecordingDemo);
    app.ParseCommandLineArgs("-demofile=run.dmo");
    EXPECT_EQ(app.mDemoFileName, "/data/vorn/run.dmo");
    app.ParseCommandLineArgs("-demofile=c:\\demos\\run.dmo");
    EXPECT_EQ(app.mDemoFileName, "c:\\demos\\run.dmo");
    app.ParseCommandLineArgs("-recnum=0");
    EXPECT_TRUE(app.mRecordingDemo);
    EXPECT_EQ(app.mDemoFileName, "/data/vorn/vornapp1.dmo");
    app.ParseCommandLineArgs("-screensaver -changedir=/somewhere");
    EXPECT_TRUE(app.mScreenSaverMode);
    EXPECT_EQ(app.mProgramFolder, "/somewhere");
    SetAppDataFolder("");

    TestApp fromProcess;
    VornAppBase::SetProcessCommandLine("-play");
    fromProcess.ParseCommandLine();
    VornAppBase::SetProcessCommandLine("");
    EXPECT_TRUE(fromProcess.mCommandLineParsed);
    EXPECT_TRUE(fromProcess.mPlayingDemo);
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
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* option : {"-Play", "-bogus=1"}) {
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
