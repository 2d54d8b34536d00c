#pragma once
// Stand-in until the widget toolkit lands: the root of the widget tree with the members the
// application object calls. Mouse input goes to the topmost widget under the pointer (or the
// one holding the press), keys to the focus widget.
#include <array>
#include <cstdint>
#include <vector>

#include "framework/widgets/Widget.h"

class Image;
class VornAppBase;

class WidgetManager : public WidgetContainer {
public:
    explicit WidgetManager(VornAppBase* app);
    ~WidgetManager() override = default;

    void Resize(const IntRect& sourceRect, const IntRect& destRect);
    void MapMouseToWidgets(int32_t& x, int32_t& y) const;

    // One fixed update; true when something was marked dirty.
    bool UpdateFrame();
    bool UpdateFrameFraction(float fraction);
    // Draws the dirty top-level widgets onto the screen image; true when one was drawn.
    bool DrawDirtyWidgets();

    void SetFocus(Widget* widget);
    void GotFocus();
    void LostFocus();

    void MouseMove(int32_t x, int32_t y);
    // clickCount: 1 left (2 double), -1 right (-2 double), 3 middle.
    void MouseDown(int32_t x, int32_t y, int32_t clickCount);
    void MouseUp(int32_t x, int32_t y, int32_t clickCount);
    void MouseWheel(int32_t delta);
    void MouseLeftWindow();
    void ReleaseMouseCapture();
    void KeyDown(int32_t key);
    void KeyUp(int32_t key);
    void KeyChar(char16_t character);

    void PushModalDefault(Widget* widget);
    void PopModal(Widget* widget);
    void RemoveWidget(Widget* widget) override;

    VornAppBase* mApp;
    Image* mScreenImage = nullptr;
    bool mHasFocus = true;
    Widget* mFocusWidget = nullptr;
    Widget* mCaptureWidget = nullptr;
    std::vector<Widget*> mModalStack;
    IntRect mSourceRect;
    int32_t mDestX = 0, mDestY = 0, mDestWidth = 0, mDestHeight = 0;
    bool mMouseInWindow = false;
    int32_t mLastMouseX = 0, mLastMouseY = 0;
    int32_t mHeldButtons = 0;  // 1 left, 2 right, 4 middle
    std::array<bool, 255> mKeyDown{};

private:
    Widget* WidgetAt(int32_t x, int32_t y) const;
};
