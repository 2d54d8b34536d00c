/*
 * These fakes let widgets run without the real application and leave a record that tests can
 * compare. FakeApp installs itself as the global gWidgetAppServices, so it must exist before a
 * widget asks for a service and outlast the last such call. The fonts it creates all write to its
 * one fontLog, while LogWidgets write to a list the test owns, so a shared list shows the order of
 * events across widgets. The free functions at the end prepare a WidgetManager or read a
 * container's children.
 */
#pragma once
// Fakes for the widget tests: application services, a fixed-width font and a widget that
// logs its hooks.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/DialogListener.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetAppServices.h"
#include "framework/widgets/WidgetManager.h"
#include "graphics/context/Graphics.h"
#include "graphics/text/Font.h"

// Every character is 6 pixels wide; ascent 10, height 12; drawn strings are logged.
class FakeFont : public Font {
public:
    struct Drawn {
        std::u16string text;
        int32_t x = 0;
        int32_t y = 0;
        RgbaColor color;
    };

    // Without a log the font makes its own, so DrawString has a list to write to either way.
    explicit FakeFont(std::shared_ptr<std::vector<Drawn>> log = nullptr)
        : mLog(log ? log : std::make_shared<std::vector<Drawn>>()) {
        mAscent = 10;
        mHeight = 12;
    }
    int32_t StringWidth(const std::u16string& text) override {
        // Counts UTF-16 units: "abc" is 18 wide, and a character stored as a surrogate pair counts
        // as 12.
        return 6 * static_cast<int32_t>(text.size());
    }
    int32_t CharWidth(char16_t) override { return 6; }
    void DrawString(Graphics* g, int32_t x, int32_t y, const std::u16string& text,
                    const RgbaColor& color, const IntRect&) override {
        // Positions are logged after the Graphics has translated them, so they can differ from the
        // x and y the widget passed. Empty strings leave no entry.
        if (!text.empty()) mLog->push_back({text, g->TransX(x), g->TransY(y), color});
    }
    // The copy shares mLog with its source, so text drawn through either lands in the same list.
    // The caller receives a plain new object.
    Font* Duplicate() override { return new FakeFont(*this); }

    std::shared_ptr<std::vector<FakeFont::Drawn>> mLog;
};

// Both ids go into one line, dialog first: button 1 of dialog 5 gives "press 5 1".
class RecordingDialogListener : public DialogListener {
public:
    void DialogButtonPress(int32_t dialogId, int32_t buttonId) override {
        events.push_back("press " + std::to_string(dialogId) + " " + std::to_string(buttonId));
    }
    void DialogButtonRelease(int32_t dialogId, int32_t buttonId) override {
        events.push_back("release " + std::to_string(dialogId) + " " + std::to_string(buttonId));
    }
    std::vector<std::string> events;
};

class FakeApp : public WidgetAppServices {
public:
    struct FontRequest {
        std::string face;
        int32_t points;
        int32_t charSet;
    };

    // There is one global pointer: a second FakeApp would take it over, and the end of either one
    // sets it to null.
    FakeApp() { gWidgetAppServices = this; }
    ~FakeApp() override { gWidgetAppServices = nullptr; }

    void SetCursor(int32_t n) override { cursors.push_back(n); }
    bool Is3DAccelerated() const override { return false; }
    bool RunLoopStep() override {
        // Counted before the callback runs, so the callback sees its own step: one returning
        // loopSteps < 3 gives true twice, then false. With no callback the first step already
        // returns false.
        ++loopSteps;
        return loopStep ? loopStep() : false;
    }
    void CloseDialogById(int32_t id) override {
        // Recorded first, so onClose already finds the id in the list.
        closedDialogs.push_back(id);
        if (onClose) onClose(id);
    }
    DialogListener* GetDialogListener() override { return &dialogListener; }
    Font* CreateSysFont(const std::string& face, int32_t points, int32_t charSet) override {
        // The request is logged even when makeFonts is false and the caller gets null, which lets
        // a test cover a missing font.
        fontRequests.push_back({face, points, charSet});
        return makeFonts ? new FakeFont(fontLog) : nullptr;
    }
    // Nothing is really locked; comparing locks with unlocks shows whether the calls were paired.
    bool LockScreenSurface(Image*) override {
        ++locks;
        return true;
    }
    void UnlockScreenSurface(Image*) override { ++unlocks; }

    std::vector<int32_t> cursors;
    std::function<bool()> loopStep;
    int32_t loopSteps = 0;
    std::vector<int32_t> closedDialogs;
    std::function<void(int32_t)> onClose;
    RecordingDialogListener dialogListener;
    std::vector<FontRequest> fontRequests;
    bool makeFonts = true;
    std::shared_ptr<std::vector<FakeFont::Drawn>> fontLog =
        std::make_shared<std::vector<FakeFont::Drawn>>();
    int32_t locks = 0;
    int32_t unlocks = 0;
};

// A widget that logs its hooks as "name:event" lines into a shared log and can run a callback
// from its Update and its mouse press.
class LogWidget : public Widget {
public:
    // The log is borrowed and must outlive the widget's last event; with null, events are dropped
    // but callbacks still run.
    LogWidget(std::string name, std::vector<std::string>* log) : mName(std::move(name)), mLog(log) {}

    void Update() override {
        Widget::Update();
        // Logged before the callback, so whatever onUpdate causes comes later in the log.
        Log("update");
        if (onUpdate) onUpdate();
    }
    void Draw(Graphics*) override { Log("draw"); }
    void MouseEnter() override { Log("enter"); }
    void MouseLeave() override { Log("leave"); }
    void MouseMove(int32_t x, int32_t y) override {
        Log("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void MouseButtonDown(int32_t x, int32_t y, int32_t button, int32_t count) override {
        // For a widget named "a", a press at 5,7 with button 0 and count 1 reads "a:down 5,7 b0
        // c1".
        Log("down " + std::to_string(x) + "," + std::to_string(y) + " b" + std::to_string(button) +
            " c" + std::to_string(count));
        if (onPress) onPress();
    }
    void MouseButtonUp(int32_t x, int32_t y, int32_t button, int32_t count) override {
        Log("up " + std::to_string(x) + "," + std::to_string(y) + " b" + std::to_string(button) +
            " c" + std::to_string(count));
    }
    void MouseDrag(int32_t x, int32_t y) override {
        Log("drag " + std::to_string(x) + "," + std::to_string(y));
    }
    void MouseWheel(int32_t n) override { Log("wheel " + std::to_string(n)); }
    void GotFocus() override {
        // The base runs first, so lines it causes in a shared log come before this one; KeyDown
        // does the reverse.
        Widget::GotFocus();
        Log("gotfocus");
    }
    void LostFocus() override {
        Widget::LostFocus();
        Log("lostfocus");
    }
    void KeyDown(int32_t key) override {
        // Logged before the base handles the key, so any events that handling sets off follow this
        // line.
        Log("keydown " + std::to_string(key));
        Widget::KeyDown(key);
    }
    // The base version is not called here, so a key release is only logged.
    void KeyUp(int32_t key) override { Log("keyup " + std::to_string(key)); }
    void KeyChar(char16_t c) override { Log("char " + std::to_string(static_cast<int>(c))); }
    void OnOrderChanged() override { Log("order"); }
    void OnRemovedFromManager(WidgetManager* manager) override {
        Widget::OnRemovedFromManager(manager);
        Log("removed");
    }

    void Log(const std::string& event) {
        if (mLog != nullptr) mLog->push_back(mName + ":" + event);
    }

    std::string mName;
    std::vector<std::string>* mLog;
    std::function<void()> onUpdate;
    std::function<void()> onPress;
};

// Names of the manager's children, bottom first.
inline std::vector<std::string> ChildNames(const WidgetContainer& node) {
    std::vector<std::string> names;
    // The cast is unchecked: every child must be a LogWidget, or reading mName is undefined
    // behaviour.
    for (Widget* child : node.mChildren) names.push_back(static_cast<LogWidget*>(child)->mName);
    return names;
}

// Clears every dirty flag of the top level and the manager's.
inline void ClearDirty(WidgetManager& manager) {
    manager.mDirty = false;
    // Only direct children are cleared; widgets nested deeper keep their flags.
    for (Widget* child : manager.mChildren) child->mDirty = false;
}

// A manager of 800 x 600 with the mouse mapped one to one.
inline void SetUpScreen(WidgetManager& manager) {
    manager.Resize(IntRect(0, 0, 800, 600), IntRect(0, 0, 800, 600));
}
