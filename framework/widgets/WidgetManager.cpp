/*
 * Runs the update and draw walks over the widget tree and turns window input into calls on single
 * widgets. Each of these walks starts from a ModalFlags built from the current focus and modal
 * state. Mouse events go to the capture widget while it holds a button, otherwise to the widget a
 * hit test finds, and keys go to the focus widget. Hover, capture and focus pointers are changed
 * before the matching hook is called, because a hook can call back into the manager. The modal
 * stack saves what SetModalWidget replaces, so that PopModal can put it back.
 */
#include "framework/widgets/WidgetManager.h"

#include "framework/widgets/WidgetAppServices.h"
#include "graphics/context/Graphics.h"
#include "platform/WindowMessages.h"

namespace {

// Keeps a surface image locked for a whole drawing pass, also when a widget throws.
class ScreenSurfaceLock {
public:
    // The lock is tried only with both an app and an image. mLocked keeps the result, so the
    // destructor unlocks only what was really locked.
    ScreenSurfaceLock(WidgetAppServices* app, Image* image)
        : mApp(app), mImage(image),
          mLocked(app != nullptr && image != nullptr && app->LockScreenSurface(image)) {}
    ~ScreenSurfaceLock() {
        if (mLocked) mApp->UnlockScreenSurface(mImage);
    }
    ScreenSurfaceLock(const ScreenSurfaceLock&) = delete;
    ScreenSurfaceLock& operator=(const ScreenSurfaceLock&) = delete;

private:
    WidgetAppServices* mApp;
    Image* mImage;
    bool mLocked;
};

// Maps one axis from window space into widget space.
int32_t MapAxis(int32_t v, int32_t sourceStart, int32_t sourceSize, int32_t destStart,
                int32_t destSize) {
    // No source area yet: nothing to scale by.
    if (sourceSize == 0) return v;
    // Widened to 64 bits so the product cannot overflow, and multiplied before dividing to keep
    // precision. With source start 50 and size 400, dest start 10 and size 800, v = 150 gives 100
    // * 800 / 400 + 10 = 210.
    return static_cast<int32_t>((int64_t{v} - sourceStart) * destSize / sourceSize + destStart);
}

}  // namespace

// The root is its own manager. Input code compares a widget's mManager with this to see whether a
// hook has taken it out of the tree.
WidgetManager::WidgetManager(WidgetAppServices* app) : mApp(app) { mManager = this; }

WidgetManager::~WidgetManager() = default;

void WidgetManager::Resize(const IntRect& sourceRect, const IntRect& destRect) {
    mSourceRect = sourceRect;
    mDestX = destRect.x;
    mDestY = destRect.y;
    mDestWidth = destRect.width;
    mDestHeight = destRect.height;
    // The manager covers the destination plus an equal margin on both sides: x = 80 and width =
    // 640 give a width of 800.
    mWidth = destRect.width + 2 * destRect.x;
    mHeight = destRect.height + 2 * destRect.y;
}

void WidgetManager::MapMouseToWidgets(int32_t& x, int32_t& y) const {
    x = MapAxis(x, mSourceRect.x, mSourceRect.width, mDestX, mDestWidth);
    y = MapAxis(y, mSourceRect.y, mSourceRect.height, mDestY, mDestHeight);
}

// The lost-focus mod applies only while the window lacks focus; a default-constructed mod changes
// nothing.
int32_t WidgetManager::GetWidgetFlags() const {
    return mHasFocus ? mWidgetFlags : mLostFocusFlagsMod.Apply(mWidgetFlags);
}

// Without a modal widget the walk counts as above it from the start, so belowFlags is not used.
// belowFlags is derived from flags, so a lost-focus change reaches both words. With the default
// mod 0x3D becomes 0x0D: mouse and focus are gone, while update, draw and clip stay.
void WidgetManager::FillModalFlags(ModalFlags& modalFlags) const {
    modalFlags.aboveModal = mBaseModalWidget == nullptr;
    modalFlags.flags = GetWidgetFlags();
    modalFlags.belowFlags = mBelowModalFlagsMod.Apply(modalFlags.flags);
}

bool WidgetManager::UpdateFrame() {
    ModalFlags modalFlags;
    FillModalFlags(modalFlags);
    // Advanced before the walk, so hooks that read the count see the new number.
    // UpdateFrameFraction leaves it alone.
    ++mUpdateCount;
    mLastUpdateCount = mUpdateCount;
    UpdateAll(modalFlags);
    return mDirty;
}

bool WidgetManager::UpdateFrameFraction(float fraction) {
    ModalFlags modalFlags;
    FillModalFlags(modalFlags);
    UpdateFractionAll(modalFlags, fraction);
    return mDirty;
}

bool WidgetManager::DrawDirtyWidgets() {
    ModalFlags modalFlags;
    FillModalFlags(modalFlags);
    int32_t dirtyCount = 0;
    for (const Widget* child : mChildren) {
        if (child->mDirty) ++dirtyCount;
    }
    Graphics g(mScreenImage);
    ScreenSurfaceLock lock(mApp, mScreenImage);
    if (dirtyCount <= 0) return false;

    bool drew = false;
    Graphics offset(g);
    // Widget space includes the destination margin but the image does not, so the margin is taken
    // off: with mDestX = 80, a widget at x = 80 is drawn at image column 0.
    offset.Translate(-mDestX, -mDestY);
    const bool uses3D = mApp != nullptr && mApp->Is3DAccelerated();
    for (Widget* child : SnapshotChildren()) {
        if (!IsStillChild(child)) continue;
        // Must come before the dirty test: a modal widget that needs no drawing still switches the
        // flags for the children above it.
        if (child == mBaseModalWidget) modalFlags.aboveModal = true;
        if (!child->mDirty || !child->mVisible) continue;
        // A fresh copy for each child, so that one child's translation does not carry over to the
        // next.
        Graphics copy(offset);
        copy.SetFastStretch(!uses3D);
        copy.SetBilinear(uses3D);
        copy.Translate(child->mX, child->mY);
        child->DrawAll(modalFlags, &copy);
        drew = true;
        // Reached only after drawing, so a hidden child stays dirty and is drawn once it is
        // visible again.
        child->mDirty = false;
    }
    return drew;
}

Widget* WidgetManager::FindTopWidgetAt(int32_t x, int32_t y, int32_t* localX, int32_t* localY) {
    return FindWidgetAt(x, y, GetWidgetFlags(), localX, localY);
}

// A disabled widget on top hides what lies behind it: the search does not go on to the next
// widget.
Widget* WidgetManager::FindEnabledWidgetAt(int32_t x, int32_t y, int32_t* localX,
                                           int32_t* localY) {
    Widget* widget = FindTopWidgetAt(x, y, localX, localY);
    return widget != nullptr && widget->mDisabled ? nullptr : widget;
}

// mIsOver is set first so that the hook sees the new state. mHoverWidget is the caller's job and
// must be set before the call.
void WidgetManager::NotifyMouseEnter(Widget* widget) {
    widget->mIsOver = true;
    widget->MouseEnter();
    if (widget->mFingerCursor) widget->SetHandCursor(true);
}

void WidgetManager::NotifyMouseLeave(Widget* widget) {
    widget->mIsOver = false;
    widget->MouseLeave();
    if (widget->mFingerCursor) widget->SetHandCursor(false);
}

// Moves the hover to the widget under the point, in the order leave, enter, move. The leave hook
// runs with no hover widget set.
void WidgetManager::MousePosition(int32_t x, int32_t y) {
    const int32_t oldX = mLastMouseX;
    const int32_t oldY = mLastMouseY;
    mLastMouseX = x;
    mLastMouseY = y;
    int32_t localX = 0;
    int32_t localY = 0;
    Widget* widget = FindEnabledWidgetAt(x, y, &localX, &localY);
    if (widget == mHoverWidget) {
        // An unchanged position sends no move, so repeated calls from RecheckHover or a button
        // release stay silent.
        if ((x == oldX && y == oldY) || widget == nullptr) return;
        widget->MouseMove(localX, localY);
        return;
    }
    if (Widget* old = mHoverWidget) {
        mHoverWidget = nullptr;
        NotifyMouseLeave(old);
    }
    // The leave hook may have taken the new widget out of the tree.
    if (widget == nullptr || widget->mManager != this) return;
    mHoverWidget = widget;
    NotifyMouseEnter(widget);
    // The enter hook may have changed the hover, for example by disabling the widget; then the
    // move is dropped.
    if (mHoverWidget == widget) widget->MouseMove(localX, localY);
}

// Tests the hover again at the last known position without a new mouse event. During a capture it
// can only end the hover, never start one.
void WidgetManager::RecheckHover() {
    if (mCaptureWidget == nullptr) {
        if (mMouseInWindow) MousePosition(mLastMouseX, mLastMouseY);
        return;
    }
    if (mHoverWidget == nullptr) return;
    int32_t localX = 0;
    int32_t localY = 0;
    if (FindEnabledWidgetAt(mLastMouseX, mLastMouseY, &localX, &localY) != mCaptureWidget) {
        Widget* old = mHoverWidget;
        mHoverWidget = nullptr;
        NotifyMouseLeave(old);
    }
}

bool WidgetManager::MouseMove(int32_t x, int32_t y) {
    // The buttons decide, not the capture widget: a press on empty space also counts as held, so
    // nothing is hovered until the release.
    if (mHeldButtons != 0) return MouseDrag(x, y);
    mMouseInWindow = true;
    MousePosition(x, y);
    return true;
}

// While a button is held only the capture widget can be hovered. It gets every drag, also outside
// its rectangle, plus enter and leave as the pointer crosses its edge.
bool WidgetManager::MouseDrag(int32_t x, int32_t y) {
    mMouseInWindow = true;
    mLastMouseX = x;
    mLastMouseY = y;
    if (mHoverWidget != nullptr && mHoverWidget != mCaptureWidget) {
        Widget* old = mHoverWidget;
        mHoverWidget = nullptr;
        NotifyMouseLeave(old);
    }
    if (mCaptureWidget == nullptr) return true;
    Widget* capture = mCaptureWidget;
    const IntPoint p = capture->GetManagerPosition();
    capture->MouseDrag(x - p.x, y - p.y);
    if (mCaptureWidget == nullptr) return true;  // the drag hook ended the capture
    int32_t localX = 0;
    int32_t localY = 0;
    // Hit-tested after the drag hook, since the hook may have moved the widget.
    Widget* under = FindEnabledWidgetAt(x, y, &localX, &localY);
    if (under == mCaptureWidget) {
        if (mHoverWidget == nullptr) {
            mHoverWidget = under;
            NotifyMouseEnter(under);
        }
    } else if (mHoverWidget != nullptr) {
        Widget* old = mHoverWidget;
        mHoverWidget = nullptr;
        NotifyMouseLeave(old);
    }
    return true;
}

namespace {

// Negative counts mean right and exactly 3 means middle; the rest is left, so -2 gives 2 and a
// left double click gives 1.
int32_t ButtonBit(int32_t clickCount) {
    if (clickCount < 0) return 2;
    if (clickCount == 3) return 4;
    return 1;
}

}  // namespace

bool WidgetManager::MouseDown(int32_t x, int32_t y, int32_t clickCount) {
    const int32_t bit = ButtonBit(clickCount);
    // Updates the hover first, so a widget is entered before it is pressed.
    MousePosition(x, y);
    int32_t localX = 0;
    int32_t localY = 0;
    Widget* widget = FindEnabledWidgetAt(x, y, &localX, &localY);
    if (mCaptureWidget != nullptr) {
        widget = mCaptureWidget;
        // Relative to the widget's manager position, so that nested widgets get local
        // coordinates too.
        const IntPoint p = widget->GetManagerPosition();
        localX = x - p.x;
        localY = y - p.y;
    }
    // Recorded before the focus hooks run, so that a hook that disables the widget finds the
    // capture and can release it.
    mHeldButtons |= bit;
    mCaptureWidget = widget;
    if (widget == nullptr) return true;
    if (widget->TakesFocusOnClick()) SetFocus(widget);
    if (widget->mManager != this) return true;  // the focus hooks took it out of the tree
    widget->mIsDown = true;
    widget->MouseDown(localX, localY, clickCount);
    return true;
}

bool WidgetManager::MouseUp(int32_t x, int32_t y, int32_t clickCount) {
    const int32_t bit = ButtonBit(clickCount);
    // A release counts only if its press is still recorded; after ReleaseMouseCapture the late
    // button-up does not reach the widget a second time.
    if (mCaptureWidget != nullptr && (mHeldButtons & bit) != 0) {
        Widget* capture = mCaptureWidget;
        mHeldButtons &= ~bit;
        // The capture lasts until the last button is up: with left and right held (3), releasing
        // right leaves 1 and the capture stays.
        if (mHeldButtons == 0) mCaptureWidget = nullptr;
        capture->mIsDown = false;
        const IntPoint p = capture->GetManagerPosition();
        capture->MouseUp(x - p.x, y - p.y, clickCount);
    } else {
        mHeldButtons &= ~bit;
    }
    MousePosition(x, y);
    return true;
}

// Sends the widget one MouseUp per held bit at the last mouse position; the two tables reverse
// ButtonBit, so 5 sends counts 1 and 3. Callers clear the capture and held buttons first, so the
// hooks see the mouse as free.
void WidgetManager::ReleaseHeldButtons(Widget* widget, int32_t buttons) {
    static constexpr int32_t kBits[3] = {1, 2, 4};
    static constexpr int32_t kClickCounts[3] = {1, -1, 3};
    const IntPoint p = widget->GetManagerPosition();
    for (int32_t i = 0; i < 3; ++i) {
        if ((buttons & kBits[i]) == 0) continue;
        widget->mIsDown = false;
        widget->MouseUp(mLastMouseX - p.x, mLastMouseY - p.y, kClickCounts[i]);
    }
}

void WidgetManager::ReleaseMouseCapture() {
    if (mCaptureWidget == nullptr || mHeldButtons == 0) return;
    Widget* capture = mCaptureWidget;
    const int32_t held = mHeldButtons;
    mHeldButtons = 0;
    mCaptureWidget = nullptr;
    ReleaseHeldButtons(capture, held);
}

// The capture stays, so a drag can go on outside the window. Clearing mMouseInWindow keeps
// RecheckHover from hovering at the old position.
bool WidgetManager::MouseLeftWindow() {
    mMouseInWindow = false;
    if (Widget* old = mHoverWidget) {
        mHoverWidget = nullptr;
        NotifyMouseLeave(old);
    }
    return true;
}

bool WidgetManager::MouseWheel(int32_t delta) {
    if (mFocusWidget != nullptr) mFocusWidget->MouseWheel(delta);
    return true;
}

bool WidgetManager::IsKeyDown(int32_t key) const {
    return key >= 0 && key < static_cast<int32_t>(mKeyDown.size()) &&
           mKeyDown[static_cast<size_t>(key)];
}

bool WidgetManager::KeyDown(int32_t key) {
    // Codes outside the table are not recorded but still reach the focus widget.
    if (key >= 0 && key < static_cast<int32_t>(mKeyDown.size()))
        mKeyDown[static_cast<size_t>(key)] = true;
    if (mFocusWidget != nullptr) mFocusWidget->KeyDown(key);
    return true;
}

bool WidgetManager::KeyUp(int32_t key) {
    if (key >= 0 && key < static_cast<int32_t>(mKeyDown.size()))
        mKeyDown[static_cast<size_t>(key)] = false;
    // Tab released while Ctrl is down is kept from the widget, as KeyChar does with the tab
    // character. If Ctrl goes up first, the Tab release is passed on.
    const bool ctrlTab = key == static_cast<int32_t>(platform::VK_TAB) &&
                         IsKeyDown(static_cast<int32_t>(platform::VK_CONTROL));
    if (mFocusWidget != nullptr && !ctrlTab) mFocusWidget->KeyUp(key);
    return true;
}

bool WidgetManager::KeyChar(char16_t character) {
    if (character == u'\t' && IsKeyDown(static_cast<int32_t>(platform::VK_CONTROL))) return true;
    if (mFocusWidget != nullptr) mFocusWidget->KeyChar(character);
    return true;
}

void WidgetManager::SetFocus(Widget* widget) {
    if (widget == mFocusWidget) return;
    if (Widget* old = mFocusWidget) {
        mFocusWidget = nullptr;
        old->LostFocus();
    }
    // Tested after the LostFocus hook, which may have removed the new widget; the focus then ends
    // up null. While the window is inactive GotFocus is held back until the manager's own
    // GotFocus.
    if (widget != nullptr && widget->mManager == this) {
        mFocusWidget = widget;
        if (mHasFocus) widget->GotFocus();
    } else {
        mFocusWidget = nullptr;
    }
}

void WidgetManager::GotFocus() {
    if (mHasFocus) return;
    mHasFocus = true;
    if (mFocusWidget != nullptr) mFocusWidget->GotFocus();
}

void WidgetManager::LostFocus() {
    if (!mHasFocus) return;
    // Held keys are released while the focus widget can still receive them; their real key-up may
    // go to another window and leave them marked as down.
    for (int32_t key = 0; key < static_cast<int32_t>(mKeyDown.size()); ++key) {
        if (mKeyDown[static_cast<size_t>(key)]) KeyUp(key);
    }
    mHasFocus = false;
    if (mFocusWidget != nullptr) mFocusWidget->LostFocus();
}

// Takes the widget out of its hover, capture, focus and modal roles, calling the matching hooks.
// It leaves mDisabled and the modal stack alone.
void WidgetManager::DisableWidget(Widget* widget) {
    if (widget == nullptr) return;
    if (mHoverWidget == widget) {
        mHoverWidget = nullptr;
        NotifyMouseLeave(widget);
    }
    if (mCaptureWidget == widget) {
        mCaptureWidget = nullptr;
        const int32_t held = mHeldButtons;
        mHeldButtons = 0;
        ReleaseHeldButtons(widget, held);
    }
    if (mFocusWidget == widget) {
        mFocusWidget = nullptr;
        widget->LostFocus();
    }
    if (mBaseModalWidget == widget) mBaseModalWidget = nullptr;
}

// Replaces the modal widget without touching the stack. Widgets drawn below it lose hover and
// capture only if the mod removes AllowMouse, and focus only if it removes AllowFocus.
void WidgetManager::SetModalWidget(Widget* widget, const FlagsMod& flagsMod) {
    mBaseModalWidget = widget;
    mBelowModalFlagsMod = flagsMod;
    if ((flagsMod.remove & WidgetFlag::AllowMouse) != 0) {
        if (mHoverWidget != nullptr && IsDrawnBelow(mHoverWidget, widget)) {
            Widget* old = mHoverWidget;
            mHoverWidget = nullptr;
            NotifyMouseLeave(old);
        }
        if (mCaptureWidget != nullptr && IsDrawnBelow(mCaptureWidget, widget)) {
            Widget* capture = mCaptureWidget;
            const int32_t held = mHeldButtons;
            mCaptureWidget = nullptr;
            mHeldButtons = 0;
            ReleaseHeldButtons(capture, held);
        }
    }
    if ((flagsMod.remove & WidgetFlag::AllowFocus) != 0 && mFocusWidget != nullptr &&
        IsDrawnBelow(mFocusWidget, widget)) {
        Widget* old = mFocusWidget;
        mFocusWidget = nullptr;
        old->LostFocus();
    }
}

void WidgetManager::PushModal(Widget* widget, const FlagsMod& flagsMod) {
    // Saved first, because SetModalWidget overwrites the modal state and may clear the focus.
    mModalStack.push_back(ModalStackEntry{widget, mBaseModalWidget, mFocusWidget,
                                          mBelowModalFlagsMod});
    SetModalWidget(widget, flagsMod);
}

void WidgetManager::PushModalDefault(Widget* widget) {
    PushModal(widget, mDefaultBelowModalFlagsMod);
}

// Only the top entry can be popped; a call for another widget does nothing.
void WidgetManager::PopModal(Widget* widget) {
    if (mModalStack.empty() || mModalStack.back().widget != widget) return;
    // Entries whose earlier modal widget left the tree were cleared; they unwind too.
    for (;;) {
        const ModalStackEntry entry = mModalStack.back();
        mModalStack.pop_back();
        SetModalWidget(entry.previousBaseModalWidget, entry.previousBelowModalFlagsMod);
        // The saved focus returns only if nothing holds the focus now.
        if (mFocusWidget == nullptr) {
            mFocusWidget = entry.previousFocusWidget;
            if (mFocusWidget != nullptr) mFocusWidget->GotFocus();
        }
        // If B was pushed over A and A has left, B's entry holds null, so A's entry is popped as
        // well. The bottom entry normally holds null too, and there the empty stack ends the loop.
        if (entry.previousBaseModalWidget != nullptr || mModalStack.empty()) break;
    }
}
