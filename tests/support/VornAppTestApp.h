#pragma once
// An application object for tests: no window and no event system, a manual clock, settings
// in a temporary folder, and a record of the hooks the framework calls.
#include <memory>
#include <string>
#include <vector>

#include "framework/VornAppBase.h"
#include "framework/audio/MusicInterface.h"
#include "framework/widgets/WidgetManager.h"
#include "graphics/display/DDInterface.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/SettingsStore.h"
#include "platform/WindowMessages.h"
#include "tests/support/TempDir.h"

// A window message as the window system hands it to the application's window procedure.
inline platform::WindowMessage Msg(uint32_t message, uint32_t wParam = 0, int32_t lParam = 0) {
    platform::WindowMessage m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    return m;
}

// Music back-end that remembers the volume it was given.
class RecordingMusic : public audio::MusicInterface {
public:
    void SetVolume(double volume) override { volume_ = volume; }
    double volume_ = -1;
};

// A widget that records what reaches it.
class RecordingWidget : public Widget {
public:
    void MouseMove(int32_t x, int32_t y) override { Log("move " + std::to_string(x) + "," + std::to_string(y)); }
    void MouseDown(int32_t x, int32_t y, int32_t code) override {
        Log("down " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(code));
    }
    void MouseUp(int32_t x, int32_t y, int32_t code) override {
        Log("up " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(code));
    }
    void MouseWheel(int32_t delta) override { Log("wheel " + std::to_string(delta)); }
    void KeyDown(int32_t key) override { Log("keydown " + std::to_string(key)); }
    void KeyUp(int32_t key) override { Log("keyup " + std::to_string(key)); }
    void KeyChar(char16_t c) override { Log("char " + std::to_string(static_cast<int>(c))); }
    void Update() override {
        Widget::Update();
        if (markDirtyEachUpdate) MarkDirty();
    }
    void Log(const std::string& line) { events.push_back(line); }

    std::vector<std::string> events;
    bool markDirtyEachUpdate = false;
};

// A subclass whose loading thread may still run when it goes stops that thread in its own
// destructor: the thread calls the overrides, and each destructor level rewrites them.
class TestApp : public VornAppBase {
public:
    explicit TestApp(uint32_t startTick = 1000)
        : previousOutput(platform::SetDebugOutputHook([](const std::string&) {})), clock(startTick) {
        SetClock(&clock);
        mRegistryKey = "VornTest";
        SetSettingsStore(std::make_unique<platform::SettingsStore>("VornTest", settingsFolder.Str()));
        CreateMainWindow();  // no event system: a display without a window
        screen.Resize(0, 0, mWidth, mHeight);
        mWidgetManager->AddWidget(&screen);
        mWidgetManager->SetFocus(&screen);
    }
    ~TestApp() override {
        mWidgetManager->RemoveWidget(&screen);
        Shutdown();
        // The loading thread reads the clock and the output hook as it ends: it ends first.
        WaitForLoadingThread();
        SetClock(nullptr);  // the manual clock goes before the base part
        platform::SetDebugOutputHook(previousOutput);
    }

    void UpdateFrame() override {
        VornAppBase::UpdateFrame();
        if (updateWorkMs != 0) clock.Advance(updateWorkMs);
    }
    bool DrawIfDirty() override {
        drawDecisions.push_back(mUpdateCount);
        return VornAppBase::DrawIfDirty();
    }
    void GotFocus() override { ++gotFocus; }
    void LostFocus() override { ++lostFocus; }
    void OnLoadingFinished() override { ++loadingFinished; }
    void HandleNotifyMessage(uint32_t wParam, int32_t lParam) override {
        ++notified;
        VornAppBase::HandleNotifyMessage(wParam, lParam);
    }
    void ButtonPress(int32_t id) override { buttons.push_back(id); }
    void ButtonRelease(int32_t id) override { buttons.push_back(-id); }  // releases negative

    // Runs loop steps until the clock has reached `until`.
    void RunUntil(uint32_t until) {
        while (static_cast<int32_t>(clock.GetTickCount() - until) < 0) RunLoopStep();
    }

    // The display's set-up lines are not wanted in test output.
    platform::DebugOutputHook previousOutput;
    testing_support::TempDir settingsFolder;
    platform::ManualClock clock;
    RecordingWidget screen;
    uint32_t updateWorkMs = 0;
    std::vector<int32_t> drawDecisions;
    std::vector<int32_t> buttons;
    int gotFocus = 0, lostFocus = 0, loadingFinished = 0, notified = 0;
};
