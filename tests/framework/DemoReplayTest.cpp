// A scripted run of a test application recorded to a demo file and replayed to the same
// state, update for update: window input, registry traffic, random draws, two loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "base/Random.h"
#include "framework/DemoCommandId.h"
#include "framework/DemoHttpHook.h"
#include "platform/MessageBox.h"
#include "platform/SystemFacts.h"
#include "tests/support/VornAppTestApp.h"

using namespace platform;

namespace {

int32_t At(int x, int y) { return static_cast<int32_t>(MakeLParam(x, y)); }

// Logs its state after every update: the update count, a random draw, registry results,
// the input its screen widget saw, focus and loads.
class ScriptApp : public TestApp {
public:
    // The second load may still be starting: its thread calls this object's overrides.
    ~ScriptApp() override {
        Shutdown();
        WaitForLoadingThread();
    }
    void UpdateFrame() override {
        TestApp::UpdateFrame();
        std::string line = std::to_string(mUpdateCount) + " rand " + std::to_string(Rand() % 100000);
        if (mUpdateCount % 7 == 0) line += RegistryWriteInteger("Counter", mUpdateCount) ? " w1" : " w0";
        if (mUpdateCount % 5 == 0) {
            // Two reads in the same update replay in order.
            int32_t counter = -1, missing = -1;
            const bool a = RegistryReadInteger("Counter", counter);
            const bool b = RegistryReadInteger("Missing", missing);
            line += " read " + std::to_string(a) + ":" + std::to_string(counter) + " " + std::to_string(b);
        }
        line += " input " + std::to_string(screen.events.size());
        if (!screen.events.empty()) line += " " + screen.events.back();
        line += " focus " + std::to_string(gotFocus) + "/" + std::to_string(lostFocus);
        line += " min " + std::to_string(mMinimised);
        if (mUpdateCount == 150) {
            // A second load, started from an update as a game starts one.
            mLoadingThreadStarted = false;
            mLoadingThreadDone = false;
            mLoadingHandedOver = false;
            StartLoadingThread();
            line += " load";
        }
        log.push_back(line);
    }
    void OnLoadingFinished() override {
        TestApp::OnLoadingFinished();
        log.push_back("handed over at " + std::to_string(mUpdateCount));
    }
    // Runs loop steps until the clock reaches `until` or the run ends. A replay that waits
    // for a command that never comes stops the clock: the step limit ends that.
    void RunTo(uint32_t until) {
        for (int steps = 0; steps < 200000; ++steps) {
            if (mShutdown || static_cast<int32_t>(clock.GetTickCount() - until) >= 0) return;
            RunLoopStep();
        }
    }
    std::vector<std::string> log;
};

struct ScriptStep {
    uint32_t atMs;
    WindowMessage message;
};

const std::vector<ScriptStep>& Script() {
    static const std::vector<ScriptStep> script = {
        {30, Msg(WM_MOUSEMOVE, 0, At(10, 10))},
        {45, Msg(WM_MOUSEMOVE, 0, At(300, 200))},
        {47, Msg(WM_MOUSEMOVE, 0, At(320, 180))},
        {60, Msg(WM_LBUTTONDOWN, 0, At(320, 180))},
        {95, Msg(WM_LBUTTONUP, 0, At(321, 181))},
        {400, Msg(WM_KEYDOWN, 'A')},
        {400, Msg(WM_CHAR, 'a')},
        {430, Msg(WM_KEYUP, 'A')},
        {700, Msg(WM_CHAR, 0x263A)},
        {900, Msg(WM_MOUSEWHEEL, static_cast<uint32_t>(-240) << 16, At(320, 180))},
        {1200, Msg(WM_RBUTTONDBLCLK, 0, At(10, 470))},
        {1201, Msg(WM_RBUTTONUP, 0, At(10, 470))},
        {1500, Msg(WM_ACTIVATEAPP, 0)},
        {1800, Msg(WM_ACTIVATEAPP, 1)},
        {2000, Msg(WM_SIZE, SIZE_MINIMIZED)},
        {2300, Msg(WM_SIZE, SIZE_RESTORED)},
        {2600, Msg(WM_MBUTTONDOWN, 0, At(100, 100))},
        {2650, Msg(WM_MBUTTONUP, 0, At(100, 100))},
        {3000, Msg(WM_CLOSE)},
    };
    return script;
}

class DemoReplay : public ::testing::Test {
protected:
    std::string DemoPath() const { return dir.Str() + "/run.dmo"; }
    testing_support::TempDir dir;
};

TEST_F(DemoReplay, AScriptedRunReplaysUpdateForUpdate) {
    std::vector<std::string> recorded;
    int32_t recordedUpdates = 0;
    {
        ScriptApp app;
        app.mRandomSeed = 4242;
        SRand(app.mRandomSeed);
        app.mRecordingDemo = true;
        app.mDemoFileName = DemoPath();
        app.BeginDemo();
        app.RecordDisplayMode();  // the display initialisation of a started run
        app.StartLoadingThread();
        const uint32_t start = app.clock.GetTickCount();
        for (const ScriptStep& step : Script()) {
            app.RunTo(start + step.atMs);
            app.AppWindowProc(step.message);
        }
        app.RunTo(start + 5000);
        ASSERT_TRUE(app.mShutdown);
        recorded = app.log;
        recordedUpdates = app.mUpdateCount;
    }  // the destructor writes the file
    ASSERT_TRUE(std::filesystem::exists(DemoPath()));

    SRand(1);  // the file restores the seed
    ScriptApp app;
    app.mPlayingDemo = true;
    app.mDemoFileName = DemoPath();
    std::string error;
    ASSERT_TRUE(app.ReadDemoFile(error)) << error;
    EXPECT_EQ(app.mRandomSeed, 4242u);
    EXPECT_EQ(app.mDemoEndUpdate, recordedUpdates);
    app.ReadDemoDisplayMode();
    app.StartLoadingThread();
    // Nothing live reaches the replay; the recorded close ends it.
    app.RunTo(app.clock.GetTickCount() + 20000);
    EXPECT_TRUE(app.mShutdown) << app.log.size() << " of " << recorded.size() << " updates; last "
                               << (app.log.empty() ? "" : app.log.back()) << "; recorded "
                               << recorded[std::min(app.log.size(), recorded.size() - 1)];

    for (size_t i = 0; i < recorded.size() && i < app.log.size(); ++i) ASSERT_EQ(app.log[i], recorded[i]) << "line " << i;
    ASSERT_EQ(app.log.size(), recorded.size());
    // The script did reach the widgets, the registry and both loads.
    const std::string all = [&] {
        std::string s;
        for (const std::string& line : recorded) s += line + "\n";
        return s;
    }();
    EXPECT_NE(all.find("char 9786"), std::string::npos);
    EXPECT_NE(all.find("down 10,470 -2"), std::string::npos);
    EXPECT_NE(all.find("down 100,100 3"), std::string::npos);
    EXPECT_NE(all.find("wheel -2"), std::string::npos);
    EXPECT_NE(all.find("read 1:"), std::string::npos);
    EXPECT_NE(all.find("focus 1/1"), std::string::npos);
    EXPECT_NE(all.find("min 1"), std::string::npos);
    EXPECT_EQ(std::count_if(recorded.begin(), recorded.end(),
                            [](const std::string& l) { return l.rfind("handed over", 0) == 0; }),
              2);
}

TEST_F(DemoReplay, AFileCutShortEndsPlaybackWithAMessage) {
    {
        ScriptApp app;
        app.mRandomSeed = 77;
        app.mRecordingDemo = true;
        app.mDemoFileName = DemoPath();
        app.BeginDemo();
        app.RecordDisplayMode();
        app.StartLoadingThread();
        const uint32_t start = app.clock.GetTickCount();
        for (const ScriptStep& step : Script()) {
            app.RunTo(start + step.atMs);
            app.AppWindowProc(step.message);
        }
        app.RunTo(start + 5000);
        ASSERT_TRUE(app.mShutdown);
    }
    // The first half of the recording, as a copy broken off part way gives it.
    std::ifstream in(DemoPath(), std::ios::binary);
    std::vector<char> whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    for (const size_t keep : {whole.size() / 2, whole.size() - 3}) {
        std::ofstream(DemoPath(), std::ios::binary | std::ios::trunc).write(whole.data(), static_cast<std::streamsize>(keep));
        platform::ScriptedMessageBoxes boxes;
        platform::ScopedMessageBoxBackend scoped(boxes);
        ScriptApp app;
        app.mPlayingDemo = true;
        app.mDemoFileName = DemoPath();
        std::string error;
        ASSERT_TRUE(app.ReadDemoFile(error)) << error;
        app.ReadDemoDisplayMode();
        app.StartLoadingThread();
        app.RunTo(app.clock.GetTickCount() + 20000);
        EXPECT_TRUE(app.mShutdown) << "kept " << keep << " of " << whole.size() << " bytes; stopped at update "
                                   << app.mUpdateCount << " of " << app.mDemoEndUpdate;
        ASSERT_EQ(boxes.requests().size(), 1u) << keep;
        EXPECT_NE(boxes.requests()[0].text.find("damaged"), std::string::npos) << boxes.requests()[0].text;
    }
}

TEST_F(DemoReplay, APausedReplayStillEndsOnACloseRequest) {
    // The empty demo says it is damaged (once) before anything else happens.
    ScriptedMessageBoxes boxes;
    ScopedMessageBoxBackend scoped(boxes);
    ScriptApp app;
    app.mPlayingDemo = true;
    app.mDemo.StartPlayback(Buffer());
    app.mDemoPaused = true;
    for (int i = 0; i < 20; ++i) app.RunLoopStep();
    app.AppWindowProc(Msg(WM_CLOSE));
    for (int i = 0; i < 20 && !app.mShutdown; ++i) app.RunLoopStep();
    EXPECT_TRUE(app.mShutdown);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_NE(boxes.requests()[0].text.find("damaged"), std::string::npos) << boxes.requests()[0].text;
}

TEST_F(DemoReplay, ACloseRequestIsNeverLostToASystemBox) {
    // A box shown full screen and answered after a switch to a window.
    ScriptApp app;
    app.mWindowStyleWindowed = false;
    app.EnterSystemBox();
    app.AppWindowProc(Msg(WM_CLOSE));  // while the box is up
    app.mWindowStyleWindowed = true;
    app.LeaveSystemBox();
    for (int i = 0; i < 20 && !app.mShutdown; ++i) app.RunLoopStep();
    EXPECT_TRUE(app.mShutdown);

    ScriptApp later;
    later.mWindowStyleWindowed = false;
    later.EnterSystemBox();
    later.mWindowStyleWindowed = true;
    later.LeaveSystemBox();
    later.AppWindowProc(Msg(WM_KEYDOWN, 'A'));  // input reaches the program again
    for (int i = 0; i < 20 && later.screen.events.empty(); ++i) later.RunLoopStep();
    EXPECT_FALSE(later.screen.events.empty());
}

TEST_F(DemoReplay, ACrashSavesTheDemoOnceAndEndsRecording) {
    {
        ScriptApp app;
        app.mRecordingDemo = true;
        app.mDemoFileName = DemoPath();
        app.BeginDemo();
        app.RunTo(app.clock.GetTickCount() + 500);
        app.AppWindowProc(Msg(WM_KEYDOWN, 'Q'));
        app.RunTo(app.clock.GetTickCount() + 500);
        app.SaveDemoOnCrash();
        EXPECT_FALSE(app.mRecordingDemo);
        EXPECT_FALSE(app.mPlayingDemo);
        EXPECT_FALSE(app.IsRecordingDemo());
    }
    // The destructor did not write the file again: it still ends with the crash's filler.
    DemoFileContents contents;
    std::string error;
    ASSERT_TRUE(LoadDemoFile(DemoPath(), platform::ProgramVersion(), contents, error)) << error;
    EXPECT_GE(contents.endUpdate, 99);
    DemoStream stream;
    stream.StartPlayback(std::move(contents.commands));
    int32_t lastId = -1;
    while (!stream.AtEnd()) {
        stream.ReadStepDelta(0);
        if (stream.HeaderIsPadding()) break;
        lastId = stream.CommandId();
        stream.TakeHeader();
        stream.SkipPayload();
    }
    EXPECT_EQ(lastId, DemoCommandId::kGapFiller);
    EXPECT_EQ(stream.NextCommandUpdate(), contents.endUpdate);
}

TEST_F(DemoReplay, AfterTheWindowClosedRegistryCallsLeaveTheStreamAlone) {
    ScriptApp app;
    app.mPlayingDemo = true;
    app.mWindowClosing = true;
    uint32_t type = 0, size = 4;
    int32_t value = 0;
    EXPECT_FALSE(app.RegistryRead("Counter", type, &value, size));
    EXPECT_TRUE(app.RegistryWriteInteger("Counter", 3));
    EXPECT_EQ(app.mDemo.NextCommandUpdate(), 0);
}

TEST_F(DemoReplay, ARecordedReadLargerThanTheBufferFailsWithoutWritingPastIt) {
    DemoStream rec;
    rec.WriteCommand(0, false, DemoCommandId::kRegistryRead);
    rec.WriteBits(1, 1);
    rec.WriteLong(kSettingBinary);
    rec.WriteLong(8);
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    rec.WriteBytes(bytes, 8);
    rec.WriteCommand(0, false, DemoCommandId::kRegistryWrite);
    rec.WriteBits(1, 1);

    ScriptApp app;
    app.mPlayingDemo = true;
    app.mDemo.StartPlayback(rec.Commands());
    uint8_t small[5] = {0, 0, 0, 0, 0xEE};
    uint32_t type = 0, size = 4;
    EXPECT_FALSE(app.RegistryRead("Blob", type, small, size));
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(small[4], 0xEE);
    // The record was read over whole: the next one is the write.
    EXPECT_TRUE(app.RegistryWriteInteger("Other", 1));
}

TEST_F(DemoReplay, SyncedValuesAndHttpResultsComeFromTheStream) {
    {
        ScriptApp app;
        app.mRecordingDemo = true;
        app.mDemoFileName = DemoPath();
        app.BeginDemo();
        std::string reason = "no 3D";
        bool fresh = true;
        app.SyncDemoString(reason);
        app.DemoSyncBool(fresh);
        app.mDemoHttpHook->RecordResult(12, 1, "reply");
        app.WriteDemoFile();
    }
    ScriptApp app;
    app.mPlayingDemo = true;
    app.mDemoFileName = DemoPath();
    std::string error;
    ASSERT_TRUE(app.ReadDemoFile(error)) << error;
    std::string reason = "live";
    bool fresh = false;
    app.SyncDemoString(reason);
    app.DemoSyncBool(fresh);
    EXPECT_EQ(reason, "no 3D");
    EXPECT_TRUE(fresh);
    DemoHttpHook hook(&app);
    EXPECT_TRUE(hook.IsPlayingBack());
    int result = 0;
    std::string body;
    EXPECT_FALSE(hook.TakeRecordedResult(11, result, body));
    ASSERT_TRUE(hook.TakeRecordedResult(12, result, body));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(body, "reply");
}

// The display's own settings (the 3D self-test's verdict, a runtime error) are facts of the
// machine: a played demo skips the self-test, so they must neither enter the stream nor be
// taken from it, or every command after them would be read out of step.
TEST_F(DemoReplay, MachineSettingsStayOutOfTheStream) {
    TestApp recorder;
    recorder.SetSettingsStore(std::make_unique<platform::SettingsStore>("VornTest", dir.Str() + "/settings"));
    recorder.mRecordingDemo = true;
    recorder.mDemoFileName = DemoPath();
    recorder.BeginDemo();
    const int64_t before = recorder.mDemo.BitsWritten();
    const uint8_t two[4] = {2, 0, 0, 0};
    ASSERT_TRUE(recorder.WriteMachineSetting("Test3D\\Version", kSettingNumber32, two, 4));
    uint32_t type = 0, size = 4;
    uint8_t read[4] = {};
    ASSERT_TRUE(recorder.ReadMachineSetting("Test3D\\Version", type, read, size));
    EXPECT_EQ(read[0], 2);
    EXPECT_EQ(recorder.mDemo.BitsWritten(), before);
    // The application's own traffic is recorded.
    recorder.RegistryWriteInteger("Counter", 1);
    EXPECT_GT(recorder.mDemo.BitsWritten(), before);

    // Played back, the machine's value comes from the machine; the stream is not touched.
    TestApp player;
    player.SetSettingsStore(std::make_unique<platform::SettingsStore>("VornTest", dir.Str() + "/settings"));
    player.mPlayingDemo = true;
    Buffer commands;
    player.mDemo.StartPlayback(commands);
    read[0] = 0;
    size = 4;
    ASSERT_TRUE(player.ReadMachineSetting("Test3D\\Version", type, read, size));
    EXPECT_EQ(read[0], 2);
    EXPECT_FALSE(player.mDemo.Ended());
}

// A reader that asks the stream for its own result (a settings read or write, a synced
// value, the display mode) and finds a command of another kind has a stream out of step: it
// gets no result, the command is not run, and playback ends with the damaged-file message.
TEST_F(DemoReplay, AReaderFindingAnotherCommandEndsPlaybackAsDamaged) {
    struct Case {
        const char* reader;
        std::function<bool(ScriptApp&)> read;  // true when it took a result from the stream
    };
    const std::vector<Case> cases = {
        {"settings read",
         [](ScriptApp& app) {
             int32_t value = 0;
             return app.RegistryReadInteger("Counter", value);
         }},
        {"settings write", [](ScriptApp& app) { return app.RegistryWriteInteger("Counter", 1); }},
        {"synced value",
         [](ScriptApp& app) {
             std::string reason = "live";
             app.SyncDemoString(reason);
             return reason != "live";
         }},
        {"display mode",
         [](ScriptApp& app) {
             app.mRefreshRate = 77;
             app.ReadDemoDisplayMode();
             return app.mRefreshRate != 77;
         }},
    };
    for (const Case& c : cases) {
        // What each reader would take, one after another, then a key press: the stream of a
        // run that read one setting fewer than this one does.
        DemoStream rec;
        rec.WriteCommand(0, false, DemoCommandId::kKeyDown);
        rec.WriteBits('A', 8);
        rec.WriteCommand(0, false, DemoCommandId::kRegistryRead);
        rec.WriteBits(1, 1);
        rec.WriteLong(kSettingNumber32);
        rec.WriteLong(4);
        rec.WriteLong(5);
        rec.WriteCommand(0, false, DemoCommandId::kRegistryWrite);
        rec.WriteBits(1, 1);

        platform::ScriptedMessageBoxes boxes;
        platform::ScopedMessageBoxBackend scoped(boxes);
        ScriptApp app;
        app.mPlayingDemo = true;
        app.mDemoEndUpdate = 1000;
        app.mDemo.StartPlayback(rec.Commands());
        EXPECT_FALSE(c.read(app)) << c.reader;
        EXPECT_TRUE(app.mDemo.Damaged()) << c.reader;
        // Nothing after the fault is read as a command either.
        EXPECT_FALSE(c.read(app)) << c.reader;
        for (int i = 0; i < 20 && !app.mShutdown; ++i) app.RunLoopStep();
        EXPECT_TRUE(app.mShutdown) << c.reader;
        EXPECT_LT(app.mUpdateCount, 2) << c.reader;
        EXPECT_TRUE(app.screen.events.empty()) << c.reader << ": " << app.screen.events.front();
        ASSERT_EQ(boxes.requests().size(), 1u) << c.reader;
        EXPECT_NE(boxes.requests()[0].text.find("damaged"), std::string::npos) << boxes.requests()[0].text;
    }
}

// Captured, the mouse leaves the frame on any side; the position replayed is the one the live
// game saw, also left of or above the frame, where a 12-bit field held only 0 to 4095.
TEST_F(DemoReplay, MousePositionsOffTheFrameReplayWhereTheyWere) {
    const std::vector<std::pair<int32_t, int32_t>> path = {
        {100, 100}, {-5, 100}, {-5, -40}, {700, -3}, {4095, 0}, {5000, 20}, {-32768, 32767}, {12, 12}, {-20, 14},
    };
    DemoStream rec;
    for (size_t i = 0; i < path.size(); ++i) rec.RecordMouse(static_cast<int32_t>(i), path[i].first, path[i].second, true, 0);
    ScriptApp app;
    app.mPlayingDemo = true;
    app.mDemoEndUpdate = 1000;
    app.mDemo.StartPlayback(rec.Commands());
    for (size_t i = 0; i < path.size(); ++i) {
        app.mUpdateCount = static_cast<int32_t>(i);
        app.RunDemoPlayback();
        EXPECT_EQ(std::make_pair(app.mDemo.mMouseX.load(), app.mDemo.mMouseY.load()), path[i]) << "move " << i;
    }
    EXPECT_FALSE(app.mDemo.Damaged());
}

}  // namespace
