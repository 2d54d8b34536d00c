#pragma once
// The game application run headless for tests: the built game data, a manual clock, a
// presenter without a window, settings and player files in a temporary folder, recorded
// music, message boxes and fatal errors. Tests drive it only through the window procedure
// (mouse and key messages) and count fixed 10 ms updates.
//
//   GameHarness game;              // started: the splash fades in, the start-up load runs
//   game.WaitForLoadingThread();   // the load has ended (real time, no update runs)
//   game.Step(51);                 // 51 updates
//   game.ClickObject("btnClickHere");
//   EXPECT_EQ(game.CurrentScreenSlot(), SCREEN_MAIN_MENU);
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/Random.h"
#include "framework/AppAudioBackends.h"
#include "framework/audio/MusicInterface.h"
#include "framework/widgets/WidgetManager.h"
#include "gui/data/HighScores.h"
#include "gui/data/ProfileStore.h"
#include "gui/layout/LayoutFile.h"
#include "gui/math/GameRandom.h"
#include "gui/screens/CBaseDialog.h"
#include "gui/screens/CBaseMenu.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/DisplayPresenter.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "platform/Thread.h"
#include "platform/WindowMessages.h"
#include "shell/app/CFade.h"
#include "shell/app/GameApp.h"
#include "shell/app/GameGlobals.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"

namespace testing_support {

// Music back-end that logs what it is asked ("load 4 data/sound/menu.ogg", "in 4 0.02 loop",
// "out 0 stop 0.01") and remembers the volume.
class RecordingGameMusic : public audio::MusicInterface {
public:
    bool LoadMusic(int id, const std::string& path) override {
        log.push_back("load " + std::to_string(id) + " " + path);
        return true;
    }
    void FadeIn(int id, int offset, double speed, bool noLoop) override {
        log.push_back("in " + std::to_string(id) + " " + std::to_string(offset) + " " + Speed(speed) +
                      (noLoop ? " once" : " loop"));
    }
    void FadeOut(int id, bool stop, double speed) override {
        log.push_back("out " + std::to_string(id) + (stop ? " stop " : " keep ") + Speed(speed));
    }
    void SetVolume(double value) override { volume = value; }

    static std::string Speed(double speed) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", speed);
        return text;
    }
    // Only the fades, in order.
    std::vector<std::string> Fades() const {
        std::vector<std::string> fades;
        for (const std::string& line : log)
            if (line.rfind("in ", 0) == 0 || line.rfind("out ", 0) == 0) fades.push_back(line);
        return fades;
    }

    std::vector<std::string> log;
    double volume = -1;
};

// The game application with what a test needs to see instead of boxes.
class HarnessGameApp : public GameApp {
public:
    using GameApp::GameApp;
    // The loading thread calls the overrides below and uses the members they touch: it ends
    // before they go (GameApp's own destructor waits too late for that).
    ~HarnessGameApp() override {
        Shutdown();
        WaitForLoadingThread();
    }

    void ShowFatalErrorAnsi(const std::string& text) override { fatalErrors.push_back(text); }
    void ShowFatalError(const AppString& text) override { fatalErrors.push_back(std::string(text.begin(), text.end())); }
    int32_t ShowMessageBoxAnsi(const std::string& text, const std::string& caption, uint32_t) override {
        messages.push_back(caption + ": " + text);
        return platform::IDOK;
    }
    int32_t ShowMessageBox(const AppString& text, const AppString& caption, uint32_t) override {
        messages.push_back(std::string(caption.begin(), caption.end()) + ": " + std::string(text.begin(), text.end()));
        return platform::IDOK;
    }
    using GameApp::mManifestPath;

    // Frames are drawn only when a test asks (DrawFrame): drawing every update would make
    // the fades slow under the sanitizers, and no update depends on a frame.
    bool DrawIfDirty() override {
        if (drawFrames || (drawEvery > 0 && ++mDrawCalls % drawEvery == 0)) return GameApp::DrawIfDirty();
        mUpdatedSinceDraw = false;  // as a skipped frame leaves it: the loop may sleep
        mDrawSkipped = true;
        return false;
    }
    bool drawFrames = false;
    // Draws every n-th frame the loop asks for (0: as drawFrames says).
    int drawEvery = 0;
    int mDrawCalls = 0;

    // Called after every fixed update.
    void UpdateFrame() override {
        GameApp::UpdateFrame();
        if (afterUpdate) afterUpdate();
    }
    std::function<void()> afterUpdate;

    // Every value the start-up load gives the loading screen's bar, in order.
    void SetStartupBar(float value, bool markDirty) override {
        {
            std::lock_guard<std::mutex> guard(barLock);
            barValues.push_back(value);
        }
        GameApp::SetStartupBar(value, markDirty);
    }
    std::vector<float> BarValues() {
        std::lock_guard<std::mutex> guard(barLock);
        return barValues;
    }

    std::mutex barLock;
    std::vector<float> barValues;
    std::vector<std::string> fatalErrors;
    std::vector<std::string> messages;
};

class GameHarness {
public:
    struct Options {
        // Folder with main.pak and data/.
        std::string dataFolder = VORN_GAME_DIR;
        // Player files to place in the player folder before start ("profile.dat" -> bytes).
        std::vector<std::pair<std::string, std::vector<uint8_t>>> playerFiles;
        // Resource manifest to read instead of the game's (a path).
        std::string manifest;
        // Starts the start-up load as the program does; false leaves the loading thread alone.
        bool startLoading = true;
        uint32_t randomSeed = 12345;
        // The program's -nosound: a silent sound manager.
        bool noSound = false;
        // Records the run into this demo file, as "-record" does (written when the harness
        // ends), or plays the demo file back, as "-play" does: the file's seed replaces
        // randomSeed and live input no longer reaches the game.
        std::string recordDemo;
        std::string playDemo;
    };

    GameHarness() : GameHarness(Options()) {}
    explicit GameHarness(const Options& options)
        : mCacheHome("XDG_CACHE_HOME", mFolder.Str().c_str()),
          mDataHome("XDG_DATA_HOME", mFolder.Str().c_str()),
          mWorkingFolder(platform::GetWorkingFolder()),
          mPreviousOutput(platform::SetDebugOutputHook([](const std::string&) {})) {
        ResetGlobals();
        const std::string players = mFolder.Str() + "/players";
        std::filesystem::create_directories(players);
        for (const auto& [name, bytes] : options.playerFiles) WriteBytes(players + "/" + name, bytes);

        app = std::make_unique<HarnessGameApp>(options.dataFolder);
        EXPECT_EQ(app->StartupError(), "");
        app->SetClock(&clock);
        app->SetSettingsStore(std::make_unique<platform::SettingsStore>("VornGameTest", mFolder.Str() + "/settings"));
        app->SetPlayerFolder(players);
        if (!options.manifest.empty()) app->mManifestPath = options.manifest;
        app->mMainThreadId = platform::CurrentThreadId();
        app->mRandomSeed = options.randomSeed;
        SRand(options.randomSeed);  // as the program's start-up seeds it; a played demo reseeds it
        if (!options.recordDemo.empty()) {
            app->mRecordingDemo = true;
            app->mDemoFileName = options.recordDemo;
            app->BeginDemo();
            app->RecordDisplayMode();
        } else if (!options.playDemo.empty()) {
            app->mPlayingDemo = true;
            app->mDemoFileName = options.playDemo;
            std::string error;
            EXPECT_TRUE(app->ReadDemoFile(error)) << error;
            app->ReadDemoDisplayMode();
        }
        app->CreateMainWindow();  // no event system: a display without a window
        app->mSoundManager = CreateAppSoundManager(app->mProductName, options.noSound);
        music = new RecordingGameMusic();
        app->mMusicInterface = music;
        app->InitGame();
        app->mInMainLoop = true;
        if (options.startLoading && app->StartupError().empty()) app->StartLoadingThread();
    }

    ~GameHarness() {
        if (app) {
            app->mInMainLoop = false;
            app.reset();
        }
        ResetGlobals();
        platform::SetWorkingFolder(mWorkingFolder);
        platform::SetDebugOutputHook(mPreviousOutput);
    }
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // ---- Time ----
    // Runs n fixed updates (and what input is queued before them).
    void Step(int n = 1) {
        const int32_t target = app->mUpdateCount + n;
        int guard = 0;
        while (app->mUpdateCount < target && !app->mShutdown && ++guard < 100000 * (n + 1)) app->RunLoopStep();
    }
    // Runs updates until the condition holds; false when it did not within maxUpdates.
    bool StepUntil(const std::function<bool()>& condition, int maxUpdates = 2000) {
        for (int i = 0; i < maxUpdates; ++i) {
            if (condition()) return true;
            Step(1);
        }
        return condition();
    }
    // Waits in real time for the loading thread to end; no update runs meanwhile.
    bool WaitForLoadingThread(int seconds = 120) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (app->mLoadingThreadStarted && !app->mLoadingThreadDone) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Runs updates until the screen fade has finished.
    bool FinishFade(int maxUpdates = 400) {
        return StepUntil([this] { return app->IsScreenFadeFinished(); }, maxUpdates);
    }

    // Draws one whole frame now (into the headless presenter).
    bool DrawFrame() {
        app->mWidgetManager->MarkAllDirty();
        return app->GameApp::DrawIfDirty();
    }

    // ---- Input through the window procedure ----
    void Post(uint32_t message, uint32_t wParam = 0, int32_t lParam = 0) {
        platform::WindowMessage m;
        m.window = app->MainWindowId();
        m.message = message;
        m.wParam = wParam;
        m.lParam = lParam;
        app->AppWindowProc(m);
    }
    // Handles every queued message now, without an update.
    void Drain() {
        while (app->HandleQueuedMessages()) {
        }
    }
    // The window position of a point of the game's frame: full screen letterboxes the frame
    // into the (headless) desktop.
    int32_t PointParam(int x, int y) const {
        auto* presenter = dynamic_cast<platform::HeadlessPresenter*>(app->GetPresenter());
        if (presenter != nullptr && presenter->IsFullScreen()) {
            int desktopWidth = 0, desktopHeight = 0;
            presenter->GetDesktopSize(desktopWidth, desktopHeight);
            const platform::PresentRect box =
                platform::LetterboxRect(desktopWidth, desktopHeight, app->mWidth, app->mHeight);
            auto up = [](int64_t a, int64_t b) { return static_cast<int>((a + b - 1) / b); };
            x = box.x + up(static_cast<int64_t>(x) * box.width, app->mWidth);
            y = box.y + up(static_cast<int64_t>(y) * box.height, app->mHeight);
        }
        return platform::MakeLParam(x, y);
    }
    // (x, y) in the game's frame, as every position below.
    void MouseMove(int x, int y) {
        Post(platform::WM_MOUSEMOVE, 0, PointParam(x, y));
        Drain();
    }
    // Move, press and release the left button at (x, y), handled at once.
    void Click(int x, int y) {
        Post(platform::WM_MOUSEMOVE, 0, PointParam(x, y));
        Post(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, PointParam(x, y));
        Post(platform::WM_LBUTTONUP, 0, PointParam(x, y));
        Drain();
    }
    // A double click: the second press comes as a double-click message.
    void DoubleClick(int x, int y) {
        Click(x, y);
        Post(platform::WM_LBUTTONDBLCLK, platform::MK_LBUTTON, PointParam(x, y));
        Post(platform::WM_LBUTTONUP, 0, PointParam(x, y));
        Drain();
    }
    // Clicks the centre of the named object (where it rests in its layout) of the top dialog,
    // else of the current screen.
    // False (and no click) when neither has a visible object of that name.
    bool ClickObject(const std::string& name) {
        int x = 0, y = 0;
        if (!ObjectCentre(name, x, y)) return false;
        Click(x, y);
        return true;
    }
    void KeyDown(uint32_t key) {
        Post(platform::WM_KEYDOWN, key, 1);
        Drain();
    }
    void KeyUp(uint32_t key) {
        Post(platform::WM_KEYUP, key, static_cast<int32_t>(1u | platform::KF_REPEAT | platform::KF_UP));
        Drain();
    }
    void PressKey(uint32_t key) {
        KeyDown(key);
        KeyUp(key);
    }
    // Each character as a WM_CHAR.
    void Type(const std::u16string& text) {
        for (char16_t c : text) Post(platform::WM_CHAR, c, 1);
        Drain();
    }
    void LoseFocus() {
        Post(platform::WM_ACTIVATEAPP, 0);
        Drain();
    }
    void GainFocus() {
        Post(platform::WM_ACTIVATEAPP, 1);
        Drain();
    }

    // ---- What is shown ----
    // The slot of the screen that has the keyboard focus or, during a fade, the screen the
    // fade leads to once it exists; -1 for none.
    int32_t CurrentScreenSlot() const {
        for (int32_t slot = 0; slot < kScreenSlotCount; ++slot)
            if (app->GetScreen(slot) != nullptr && app->mWidgetManager->mFocusWidget == app->GetScreen(slot)) return slot;
        const CFade* fade = app->GetFade();
        if (fade != nullptr && app->GetScreen(fade->targetScreen) != nullptr) return fade->targetScreen;
        return -1;
    }
    CBaseMenu* CurrentScreen() const {
        const int32_t slot = CurrentScreenSlot();
        return slot >= 0 ? app->GetScreen(slot) : nullptr;
    }
    // The dialog opened last that is still open, or null.
    CBaseDialog* TopDialog() const {
        for (auto it = app->mDialogList.rbegin(); it != app->mDialogList.rend(); ++it)
            if (auto* dialog = dynamic_cast<CBaseDialog*>(*it)) return dialog;
        return nullptr;
    }
    int32_t TopDialogId() const {
        const CBaseDialog* dialog = TopDialog();
        return dialog != nullptr ? dialog->GetDialogId() : 0;
    }
    // The named object of the top dialog, else of the current screen.
    sObj* FindObject(const std::string& name) const {
        if (CBaseDialog* dialog = TopDialog()) return dialog->FindObject(name);
        if (CBaseMenu* screen = CurrentScreen()) return screen->FindObject(name);
        return nullptr;
    }
    bool ObjectCentre(const std::string& name, int& x, int& y) const {
        const sObj* object = FindObject(name);
        if (object == nullptr || !object->IsVisible()) return false;
        float sx = 0, sy = 0;
        for (const sPoint& p : object->GetRestCorners()) {
            sx += p.x;
            sy += p.y;
        }
        x = static_cast<int>(std::lround(sx / 4));
        y = static_cast<int>(std::lround(sy / 4));
        return true;
    }
    std::string PlayerFolder() const { return mFolder.Str() + "/players"; }

    std::unique_ptr<HarnessGameApp> app;
    platform::ManualClock clock{1000};
    RecordingGameMusic* music = nullptr;  // owned by the application

private:
    static void ResetGlobals() {
        ResetProfileStore();
        ResetHighScores();
        ResetGameGlobals();
        ResetGameRandom();
        gFadeAlpha = 255;
    }
    static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    TempDir mFolder;
    ScopedEnv mCacheHome;
    ScopedEnv mDataHome;
    std::string mWorkingFolder;
    platform::DebugOutputHook mPreviousOutput;
};

}  // namespace testing_support
