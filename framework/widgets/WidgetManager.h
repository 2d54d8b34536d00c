#pragma once
#include <array>
#include <cstdint>
#include <list>

#include "base/Rect.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetContainer.h"

class Image;
class WidgetAppServices;

// One entry of the modal stack: the modal widget and what it replaced.
struct ModalStackEntry {
    Widget* widget = nullptr;
    Widget* previousBaseModalWidget = nullptr;
    Widget* previousFocusWidget = nullptr;
    FlagsMod previousBelowModalFlagsMod;
};

// The root of the widget tree. It is updated once per fixed update, redraws the dirty
// top-level widgets, routes the mouse to the widget under the pointer (hover, press capture,
// drag) and keys to the focus widget, and keeps a stack of modal widgets that switch input off
// for everything drawn below them. Mouse positions are in widget space (MapMouseToWidgets);
// click counts: 1 left (2 double), -1 right (-2 double), 3 middle; releases 1, -1, 3.
class WidgetManager : public WidgetContainer {
public:
    explicit WidgetManager(WidgetAppServices* app);
    ~WidgetManager() override;

    void DisableWidget(Widget* widget) override;
    void SetFocus(Widget* widget) override;

    void Resize(const IntRect& sourceRect, const IntRect& destRect);
    void MapMouseToWidgets(int32_t& x, int32_t& y) const;

    // One fixed update; returns the manager's dirty flag (set by the first mark that reaches
    // the top and never cleared).
    bool UpdateFrame();
    bool UpdateFrameFraction(float fraction);
    // Draws the dirty top-level widgets; true when one was drawn.
    bool DrawDirtyWidgets();

    bool MouseDown(int32_t x, int32_t y, int32_t clickCount);
    bool MouseUp(int32_t x, int32_t y, int32_t clickCount);
    bool MouseMove(int32_t x, int32_t y);
    bool MouseDrag(int32_t x, int32_t y);
    bool MouseLeftWindow();
    bool MouseWheel(int32_t delta);
    bool KeyDown(int32_t key);
    bool KeyUp(int32_t key);
    bool KeyChar(char16_t character);

    void GotFocus();
    void LostFocus();
    void ReleaseMouseCapture();

    void PushModal(Widget* widget, const FlagsMod& flagsMod);
    void PushModalDefault(Widget* widget);
    void PopModal(Widget* widget);
    void SetModalWidget(Widget* widget, const FlagsMod& flagsMod);

    int32_t GetWidgetFlags() const;
    void FillModalFlags(ModalFlags& modalFlags) const;
    Widget* FindTopWidgetAt(int32_t x, int32_t y, int32_t* localX, int32_t* localY);
    // As FindTopWidgetAt, but null when the widget found is disabled.
    Widget* FindEnabledWidgetAt(int32_t x, int32_t y, int32_t* localX, int32_t* localY);

    void MousePosition(int32_t x, int32_t y);
    void RecheckHover();
    void NotifyMouseEnter(Widget* widget);
    void NotifyMouseLeave(Widget* widget);
    void ReleaseHeldButtons(Widget* widget, int32_t buttons);
    bool IsKeyDown(int32_t key) const;

    WidgetAppServices* mApp;
    Image* mScreenImage = nullptr;
    bool mHasFocus = true;
    Widget* mFocusWidget = nullptr;
    Widget* mCaptureWidget = nullptr;
    Widget* mHoverWidget = nullptr;
    Widget* mBaseModalWidget = nullptr;
    FlagsMod mLostFocusFlagsMod;
    FlagsMod mBelowModalFlagsMod;
    FlagsMod mDefaultBelowModalFlagsMod{0, WidgetFlag::AllowMouse | WidgetFlag::AllowFocus};
    std::list<ModalStackEntry> mModalStack;  // top last
    int32_t mDestX = 0;
    int32_t mDestY = 0;
    int32_t mDestWidth = 0;
    int32_t mDestHeight = 0;
    IntRect mSourceRect;
    bool mMouseInWindow = false;
    int32_t mLastMouseX = 0;
    int32_t mLastMouseY = 0;
    int32_t mHeldButtons = 0;  // 1 left, 2 right, 4 middle
    std::array<bool, 255> mKeyDown{};
    int32_t mWidgetFlags = kDefaultWidgetFlags;
};
