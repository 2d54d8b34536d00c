// Stand-in widget tree until the widget toolkit lands.
#include <algorithm>

#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"
#include "graphics/Graphics.h"

// Appends, so the new child is topmost: WidgetAt searches from the back. Null and duplicates are
// ignored, which keeps each widget in the list once. The child starts dirty so that the next draw
// pass includes it.
void WidgetContainer::AddWidget(Widget* widget) {
    if (widget == nullptr || HasWidget(widget)) return;
    mChildren.push_back(widget);
    widget->mParent = this;
    widget->mManager = mManager;
    widget->mDirty = true;
}

// Only unlinks; the widget is not deleted. A widget that is not a child here keeps its parent and
// manager.
void WidgetContainer::RemoveWidget(Widget* widget) {
    auto it = std::find(mChildren.begin(), mChildren.end(), widget);
    if (it == mChildren.end()) return;
    mChildren.erase(it);
    widget->mParent = nullptr;
    widget->mManager = nullptr;
}

bool WidgetContainer::HasWidget(Widget* widget) const {
    return std::find(mChildren.begin(), mChildren.end(), widget) != mChildren.end();
}

// Marks this node, then recurses through the whole subtree.
void WidgetContainer::MarkAllDirty() {
    MarkDirty();
    for (Widget* child : mChildren) child->MarkAllDirty();
}

void WidgetContainer::OnSystemColorsChangedAll() {
    OnSystemColorsChanged();
    for (Widget* child : mChildren) child->OnSystemColorsChangedAll();
}

void Widget::Resize(int32_t x, int32_t y, int32_t width, int32_t height) {
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    // Set even when the rectangle is unchanged, so each call leads to a redraw.
    mDirty = true;
}

// The root is its own manager; AddWidget copies this pointer into the children.
WidgetManager::WidgetManager(VornAppBase* app) : mApp(app) { mManager = this; }

void WidgetManager::Resize(const IntRect& sourceRect, const IntRect& destRect) {
    mSourceRect = sourceRect;
    mDestX = destRect.x;
    mDestY = destRect.y;
    mDestWidth = destRect.width;
    mDestHeight = destRect.height;
    mWidth = destRect.width;
    mHeight = destRect.height;
    // A new size makes everything drawn so far stale, so the whole tree is marked.
    MarkAllDirty();
}

void WidgetManager::MapMouseToWidgets(int32_t& x, int32_t& y) const {
    // An empty source on either axis leaves both coordinates as they are and avoids dividing by
    // zero. Otherwise, with source x 100 and width 640, dest x 20 and width 320, x = 420 gives 320
    // * 320 / 640 + 20 = 180.
    if (mSourceRect.width == 0 || mSourceRect.height == 0) return;
    x = static_cast<int32_t>(static_cast<int64_t>(x - mSourceRect.x) * mDestWidth / mSourceRect.width) + mDestX;
    y = static_cast<int32_t>(static_cast<int64_t>(y - mSourceRect.y) * mDestHeight / mSourceRect.height) + mDestY;
}

bool WidgetManager::UpdateFrame() {
    ++mUpdateCount;
    // A copy: widgets may leave the tree during their own update.
    const std::list<Widget*> children = mChildren;
    bool changed = false;
    for (Widget* child : children) {
        // HasWidget compares pointers only, so a child that left is skipped without being touched.
        if (!HasWidget(child)) continue;
        child->Update();
        // Read after the update and not cleared here, so a child already dirty before this step
        // also counts as a change.
        changed = changed || child->mDirty;
    }
    return changed;
}

bool WidgetManager::UpdateFrameFraction(float fraction) {
    const std::list<Widget*> children = mChildren;
    for (Widget* child : children)
        if (HasWidget(child)) child->UpdateFraction(fraction);
    return mDirty;
}

bool WidgetManager::DrawDirtyWidgets() {
    bool drawn = false;
    const std::list<Widget*> children = mChildren;
    for (Widget* child : children) {
        if (!child->mDirty || !child->mVisible) continue;
        // Cleared before Draw, so a widget that marks itself dirty while drawing is drawn again in
        // the next pass. Without a screen image the flag is cleared too and the child counts as
        // drawn.
        child->mDirty = false;
        if (mScreenImage != nullptr) {
            // A new Graphics per child, so each translation starts from the image origin.
            Graphics g(mScreenImage);
            g.Translate(child->mX, child->mY);
            child->Draw(&g);
        }
        drawn = true;
    }
    mDirty = false;
    return drawn;
}

void WidgetManager::SetFocus(Widget* widget) {
    if (widget == mFocusWidget) return;
    // The old widget is still mFocusWidget during its LostFocus hook. While the window is inactive
    // the new one is only stored, and GotFocus tells it later.
    if (mFocusWidget != nullptr) mFocusWidget->LostFocus();
    mFocusWidget = widget;
    if (mFocusWidget != nullptr && mHasFocus) mFocusWidget->GotFocus();
}

void WidgetManager::GotFocus() {
    if (mHasFocus) return;
    mHasFocus = true;
    if (mFocusWidget != nullptr) mFocusWidget->GotFocus();
}

void WidgetManager::LostFocus() {
    if (!mHasFocus) return;
    // Keys go up while the focus widget still has the focus, so none stays marked as down.
    for (int32_t key = 0; key < 255; ++key)
        if (mKeyDown[static_cast<size_t>(key)]) KeyUp(key);
    mHasFocus = false;
    if (mFocusWidget != nullptr) mFocusWidget->LostFocus();
}

Widget* WidgetManager::WidgetAt(int32_t x, int32_t y) const {
    // Below a modal widget nothing takes the mouse.
    const Widget* modal = mModalStack.empty() ? nullptr : mModalStack.back();
    for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it) {
        Widget* w = *it;
        // The right and bottom edges are outside: x = 10 with width 20 covers 10 to 29.
        if (w->mVisible && x >= w->mX && y >= w->mY && x < w->mX + w->mWidth && y < w->mY + w->mHeight)
            return w;
        // Tested after the hit, so the modal widget itself and those above it can still be found.
        if (w == modal) break;
    }
    return nullptr;
}

void WidgetManager::MouseMove(int32_t x, int32_t y) {
    mMouseInWindow = true;
    mLastMouseX = x;
    mLastMouseY = y;
    // A captured widget gets moves from outside its rectangle too, so local coordinates may be
    // negative: x = 5 with mX = 20 gives -15.
    Widget* w = mCaptureWidget != nullptr ? mCaptureWidget : WidgetAt(x, y);
    if (w != nullptr) w->MouseMove(x - w->mX, y - w->mY);
}

static int32_t ButtonBit(int32_t clickCount) {
    if (clickCount < 0) return 2;
    if (clickCount == 3) return 4;
    return 1;
}

void WidgetManager::MouseDown(int32_t x, int32_t y, int32_t clickCount) {
    mLastMouseX = x;
    mLastMouseY = y;
    Widget* w = mCaptureWidget != nullptr ? mCaptureWidget : WidgetAt(x, y);
    // A press on empty space records neither button nor capture.
    if (w == nullptr) return;
    mCaptureWidget = w;
    mHeldButtons |= ButtonBit(clickCount);
    w->MouseDown(x - w->mX, y - w->mY, clickCount);
}

void WidgetManager::MouseUp(int32_t x, int32_t y, int32_t clickCount) {
    mLastMouseX = x;
    mLastMouseY = y;
    // Read before the capture is cleared, since the widget still has to get this release. The
    // capture ends with the last held button.
    Widget* w = mCaptureWidget;
    mHeldButtons &= ~ButtonBit(clickCount);
    if (mHeldButtons == 0) mCaptureWidget = nullptr;
    if (w != nullptr) w->MouseUp(x - w->mX, y - w->mY, clickCount);
}

void WidgetManager::MouseWheel(int32_t delta) {
    if (mFocusWidget != nullptr) mFocusWidget->MouseWheel(delta);
}

void WidgetManager::MouseLeftWindow() { mMouseInWindow = false; }

// Sends the captured widget a release for each held button. The capture is dropped before the
// hooks, but mHeldButtons must last until the loop ends because the loop tests it: 6 sends -1 and
// 3.
void WidgetManager::ReleaseMouseCapture() {
    if (mCaptureWidget != nullptr && mHeldButtons != 0) {
        Widget* w = mCaptureWidget;
        mCaptureWidget = nullptr;
        for (int32_t code : {1, -1, 3})
            if (mHeldButtons & ButtonBit(code)) w->MouseUp(mLastMouseX - w->mX, mLastMouseY - w->mY, code);
    }
    mHeldButtons = 0;
    mCaptureWidget = nullptr;
}

void WidgetManager::KeyDown(int32_t key) {
    // Codes outside the table are forwarded without being recorded.
    if (key >= 0 && key < 255) mKeyDown[static_cast<size_t>(key)] = true;
    if (mFocusWidget != nullptr) mFocusWidget->KeyDown(key);
}

void WidgetManager::KeyUp(int32_t key) {
    if (key >= 0 && key < 255) mKeyDown[static_cast<size_t>(key)] = false;
    if (mFocusWidget != nullptr) mFocusWidget->KeyUp(key);
}

void WidgetManager::KeyChar(char16_t character) {
    if (mFocusWidget != nullptr) mFocusWidget->KeyChar(character);
}

void WidgetManager::PushModalDefault(Widget* widget) { mModalStack.push_back(widget); }

// Pops only from the top; a call for another widget is ignored.
void WidgetManager::PopModal(Widget* widget) {
    if (!mModalStack.empty() && mModalStack.back() == widget) mModalStack.pop_back();
}

// The manager drops its own pointers before unlinking, so no later key or mouse event reaches the
// removed widget through them. No LostFocus or MouseUp is sent.
void WidgetManager::RemoveWidget(Widget* widget) {
    if (mFocusWidget == widget) mFocusWidget = nullptr;
    if (mCaptureWidget == widget) {
        mCaptureWidget = nullptr;
        mHeldButtons = 0;
    }
    WidgetContainer::RemoveWidget(widget);
}

Dialog::Dialog(Image*, Image*, int32_t dialogId, bool isModal, const AppString& header,
               const AppString& lines, const AppString& footer, int32_t buttonMode)
    : mId(dialogId),
      mIsModal(isModal),
      mDialogHeader(header),
      mDialogLines(lines),
      mDialogFooter(footer),
      mButtonMode(buttonMode) {}

// The height is fixed, whatever the argument.
int32_t Dialog::GetPreferredHeight(int32_t) { return 120; }
