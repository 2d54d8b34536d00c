/*
 * Implements the behaviour widgets share: changes of place, visibility, colour and enabled state,
 * default handling of input, and helpers that draw text and digits. A change that affects the
 * picture ends in the dirty marking inherited from WidgetContainer, and one that may alter what
 * lies under the mouse also asks the manager to look again. Input comes in through virtual hooks,
 * many of them empty until a subclass overrides them. The manager pointer is null while a widget
 * is detached, so it is tested before use. DetachFromManager ends the attachment and relies on the
 * parent link still being set.
 */
#include "framework/widgets/Widget.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "framework/widgets/WidgetAppServices.h"
#include "framework/widgets/WidgetManager.h"
#include "graphics/context/Graphics.h"
#include "graphics/context/Image.h"
#include "graphics/text/Font.h"
#include "platform/WindowMessages.h"

Insets DefaultDialogInsets() { return Insets(24, 24, 24, 24); }

namespace {
const RgbaColor kOpaqueBlack(0, 0, 0, 255);
}

Widget::Widget() = default;

Widget::~Widget() = default;

void Widget::Update() { WidgetContainer::Update(); }

void Widget::OnOrderChanged() {}

// Hiding marks upward because whatever lay beneath the widget has to be painted again, while
// showing starts from the widget itself. Either way the widget under a motionless mouse may now be
// another one, hence the hover check.
void Widget::SetVisible(bool visible) {
    if (mVisible == visible) return;
    mVisible = visible;
    if (visible) {
        // A hidden widget keeps the mark it got when it was hidden; drop it so that the
        // mark spreads to the widgets above, which the widget would otherwise overdraw.
        mDirty = false;
        MarkDirty();
    } else {
        MarkDirtyUpward();
    }
    if (mManager != nullptr) mManager->RecheckHover();
}

void Widget::SetColorsRGBA(const int32_t (*colors)[4], int32_t count) {
    mColors.clear();
    for (int32_t i = 0; i < count; ++i)
        SetColor(i, RgbaColor(colors[i][0], colors[i][1], colors[i][2], colors[i][3]));
    // SetColor already marks for each entry, but with a count of 0 the loop does nothing and the
    // emptied table still needs this mark.
    MarkDirty();
}

void Widget::SetColors(const int32_t (*colors)[3], int32_t count) {
    mColors.clear();
    for (int32_t i = 0; i < count; ++i)
        SetColor(i, RgbaColor(colors[i][0], colors[i][1], colors[i][2], 255));
    MarkDirty();
}

// Writing past the end grows the table and fills the gap with opaque black: index 5 in a table of
// two entries makes six, with 2 to 4 black. Negative indices are ignored.
void Widget::SetColor(int32_t index, const RgbaColor& color) {
    if (index < 0) return;
    if (static_cast<size_t>(index) >= mColors.size())
        mColors.resize(static_cast<size_t>(index) + 1, kOpaqueBlack);
    mColors[static_cast<size_t>(index)] = color;
    MarkDirty();
}

RgbaColor Widget::GetColorOr(int32_t index, const RgbaColor& fallback) const {
    if (index < 0 || static_cast<size_t>(index) >= mColors.size()) return fallback;
    return mColors[static_cast<size_t>(index)];
}

// The reference points into mColors, so a later SetColor that grows the table, or a SetColors
// call, can leave it dangling. Copy the colour to keep it longer.
const RgbaColor& Widget::GetColor(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= mColors.size()) return kOpaqueBlack;
    return mColors[static_cast<size_t>(index)];
}

void Widget::SetDisabled(bool disabled) {
    if (mDisabled == disabled) return;
    mDisabled = disabled;
    if (disabled && mManager != nullptr) mManager->DisableWidget(this);
    MarkDirty();
    // Enabling a widget under a motionless mouse brings no mouse event, so the last known position
    // is replayed to let the manager notice it.
    if (!disabled && mManager != nullptr && Contains(mManager->mLastMouseX, mManager->mLastMouseY))
        mManager->MousePosition(mManager->mLastMouseX, mManager->mLastMouseY);
}

void Widget::SetHandCursor(bool hand) {
    // A detached widget leaves the cursor alone, even though GetAppServices could still fall back
    // to the process's services.
    if (mManager == nullptr) return;
    if (WidgetAppServices* app = GetAppServices()) app->SetCursor(hand ? 1 : 0);
}

WidgetAppServices* Widget::GetAppServices() const {
    if (mManager != nullptr && mManager->mApp != nullptr) return mManager->mApp;
    return gWidgetAppServices;
}

// ResizeRect and Move both end in the virtual Resize, so a subclass that lays out its content
// there sees every change made through them.
void Widget::ResizeRect(const IntRect& rect) { Resize(rect.x, rect.y, rect.width, rect.height); }

void Widget::Resize(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (mX == x && mY == y && mWidth == width && mHeight == height) return;
    // Must run before the fields change: the marking reads the widget's current rectangle to find
    // the siblings that the old area uncovers.
    MarkDirtyUpward();
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    // The old area's mark is still pending; drop it so the new area is marked as well.
    mDirty = false;
    MarkDirty();
    if (mManager != nullptr) mManager->RecheckHover();
}

void Widget::Move(int32_t x, int32_t y) { Resize(x, y, mWidth, mHeight); }

bool Widget::TakesFocusOnClick() { return mWantsFocus; }

void Widget::DrawDeferredOverlay(Graphics* g, int32_t) { DrawOverlay(g); }

void Widget::DrawOverlay(Graphics*) {}

void Widget::GotFocus() { mFocused = true; }

void Widget::LostFocus() { mFocused = false; }

void Widget::KeyChar(char16_t) {}

void Widget::KeyDown(int32_t key) {
    if (key != static_cast<int32_t>(platform::VK_TAB) || mManager == nullptr) return;
    // Shift with Tab goes backwards. A missing neighbour leaves the focus where it is.
    Widget* target =
        mManager->IsKeyDown(static_cast<int32_t>(platform::VK_SHIFT)) ? mTabPrev : mTabNext;
    if (target != nullptr) mManager->SetFocus(target);
}

void Widget::KeyUp(int32_t) {}

void Widget::MouseEnter() {}

void Widget::MouseLeave() {}

void Widget::MouseMove(int32_t, int32_t) {}

void Widget::MouseButtonDown(int32_t, int32_t, int32_t, int32_t) {}

// Splits the manager's packed count into button and clicks: -2 becomes button 1 with 2 clicks, and
// 3 becomes button 2 with a single click. The value 3 is therefore not available for a triple left
// click.
void Widget::MouseDown(int32_t x, int32_t y, int32_t clickCount) {
    if (clickCount == 3)
        MouseButtonDown(x, y, 2, 1);
    else if (clickCount < 0)
        MouseButtonDown(x, y, 1, -clickCount);
    else
        MouseButtonDown(x, y, 0, clickCount);
}

void Widget::MouseButtonUp(int32_t, int32_t, int32_t, int32_t) {}

void Widget::MouseUp(int32_t x, int32_t y, int32_t clickCount) {
    // Each release reaches both hooks, the plain one first, so a subclass that overrides both
    // handles it twice.
    MouseUpAt(x, y);
    if (clickCount == 3)
        MouseButtonUp(x, y, 2, 1);
    else if (clickCount < 0)
        MouseButtonUp(x, y, 1, -clickCount);
    else
        MouseButtonUp(x, y, 0, clickCount);
}

void Widget::MouseUpAt(int32_t, int32_t) {}

void Widget::MouseDrag(int32_t, int32_t) {}

void Widget::MouseWheel(int32_t) {}

// FindWidgetAt asks this only after the point has passed the hit rectangle. Returning false lets
// the search go on to the widgets behind, which is how a subclass gets a non-rectangular shape.
bool Widget::AcceptsPointAt(int32_t, int32_t) { return true; }

IntRect Widget::DrawCenteredTextShadowed(Graphics* g, int32_t y, const AppString& text,
                                         const RgbaColor& textColor,
                                         const RgbaColor& shadowColor, IntPoint offset) {
    Font* font = g->GetFont();
    const int32_t w = g->StringWidth(text);
    // Text wider than the widget gives a negative x and hangs over on both sides.
    const int32_t x = (mWidth - w) / 2;
    // The shadow goes first so that the text covers it where they overlap. The context is left set
    // to the text colour.
    g->SetColor(shadowColor);
    g->DrawString(text, x + offset.x, y + offset.y);
    g->SetColor(textColor);
    g->DrawString(text, x, y);
    const int32_t ascent = font != nullptr ? font->GetAscent() : 0;
    const int32_t height = font != nullptr ? font->GetHeight() : 0;
    // Covers text and shadow together: with an offset of (-2, 3) the left edge moves to x - 2, the
    // width grows by 2, the top stays at y - ascent and the height grows by 3.
    return IntRect(x + std::min(offset.x, 0), y + std::min(offset.y, 0) - ascent,
                   w + std::abs(offset.x), height + std::abs(offset.y));
}

IntRect Widget::DrawCenteredText(Graphics* g, int32_t y, const AppString& text) {
    Font* font = g->GetFont();
    const int32_t w = g->StringWidth(text);
    const int32_t x = (mWidth - w) / 2;
    g->DrawString(text, x, y);
    if (font == nullptr) return IntRect(x, y, w, 0);
    return IntRect(x, y - font->GetAscent(), w, font->GetHeight());
}

int32_t Widget::WriteString(Graphics* g, const AppString& text, int32_t x, int32_t y,
                            int32_t width, int32_t justification, bool draw, int32_t first,
                            int32_t count) {
    // Colour escapes are switched on just for this call. The caller's setting is put back because
    // the context is shared with other drawing code.
    const bool escapes = g->mColorEscapes;
    g->mColorEscapes = true;
    const int32_t result = g->WriteString(text, x, y, width, justification, draw, first, count, -1);
    g->mColorEscapes = escapes;
    return result;
}

int32_t Widget::DrawWrappedText(Graphics* g, const IntRect& rect, const AppString& text,
                                int32_t lineSpacing, int32_t justification) {
    const bool escapes = g->mColorEscapes;
    g->mColorEscapes = true;
    const int32_t height =
        g->DrawWrappedText(rect, text, lineSpacing, justification, nullptr, -1, nullptr);
    g->mColorEscapes = escapes;
    return height;
}

int32_t Widget::MeasureWrappedHeight(Graphics* g, int32_t width, const AppString& text,
                                     int32_t lineSpacing) {
    return g->MeasureWrappedHeight(width, text, lineSpacing, nullptr);
}

namespace {

// Magnitude in 64 bits, so that INT32_MIN and ten-digit powers of ten do not overflow.
int64_t Magnitude(int32_t number) { return number < 0 ? -int64_t{number} : int64_t{number}; }

}  // namespace

int32_t Widget::GetNumDigits(int32_t number) {
    const int64_t magnitude = Magnitude(number);
    int32_t digits = 1;
    // Counts the powers of ten not above the magnitude: for 999 these are 10 and 100, giving 3
    // digits, while 0 passes none and stays at 1.
    for (int64_t power = 10; power <= magnitude; power *= 10) ++digits;
    return digits;
}

void Widget::DrawDigitsFromStrip(Graphics* g, int32_t number, int32_t x, int32_t y, Image* strip,
                                 int32_t spacing) {
    if (strip == nullptr) return;
    // Integer division, so a strip width that is not a multiple of ten leaves unused columns at
    // the right end.
    const int32_t cell = strip->GetWidth() / 10;
    const int32_t digits = GetNumDigits(number);
    const int64_t magnitude = Magnitude(number);
    int64_t divisor = 1;
    // Starts one power too high because the loop below divides before use. For 407 it is 1000,
    // then 100, 10 and 1 pick out 4, 0 and 7. Ten digits need 10000000000, hence the 64 bits.
    for (int32_t i = 0; i < digits; ++i) divisor *= 10;
    int32_t offset = 0;
    for (int32_t i = 0; i < digits; ++i) {
        divisor /= 10;
        const int32_t digit = static_cast<int32_t>((magnitude / divisor) % 10);
        // Each digit gets a context of its own. Clips only ever shrink, so intersecting the cells
        // in one context would leave nothing to draw in after the first.
        std::unique_ptr<Graphics> cellGraphics(g->Create());
        cellGraphics->IntersectClip(x + offset, y, cell, strip->GetHeight());
        // Shifts the whole strip left until the wanted cell lies in the clip: with cells 12 wide,
        // digit 7 moves it by 84.
        cellGraphics->DrawImage(strip, x + offset - digit * cell, y);
        offset += cell + spacing;
    }
}

bool Widget::Contains(int32_t x, int32_t y) const {
    // The right and bottom edges are outside: x 10 with width 5 covers 10 to 14. The ends are
    // summed in 64 bits so that they cannot wrap.
    return x >= mX && x < int64_t{mX} + mWidth && y >= mY && y < int64_t{mY} + mHeight;
}

IntRect Widget::GetHitRect() const {
    return IntRect(mX + mMouseInsets.left, mY + mMouseInsets.top,
                   mWidth - mMouseInsets.left - mMouseInsets.right,
                   mHeight - mMouseInsets.top - mMouseInsets.bottom);
}

void Widget::DetachFromManager() {
    WidgetManager* manager = mManager;
    if (manager == nullptr) return;
    // Hooks run during the detaching may change the child list, so the walk uses a copy and checks
    // each entry before touching it.
    for (Widget* child : SnapshotChildren()) {
        if (IsStillChild(child) && child->mManager != nullptr) child->DetachFromManager();
    }
    manager->DisableWidget(this);
    // A modal entry keeps widgets to return to later. Clearing them here stops it from handing
    // focus or modality back to a widget that has left and may be deleted.
    for (ModalStackEntry& entry : manager->mModalStack) {
        if (entry.previousBaseModalWidget == this) entry.previousBaseModalWidget = nullptr;
        if (entry.previousFocusWidget == this) entry.previousFocusWidget = nullptr;
    }
    OnRemovedFromManager(manager);
    MarkDirtyUpward();
    mDirty = true;
    // Cleared last, so that the removal hook above still finds the manager through mManager.
    mManager = nullptr;
}
