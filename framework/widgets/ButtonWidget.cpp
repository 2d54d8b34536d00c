/*
 * Turns mouse events into listener calls and draws a button either as a bevelled box or from one
 * image per state. The mouse handlers notify mListener and mark the widget dirty, Update moves
 * mHoverAlpha between 0 and 1, and Draw chooses the look from that value and the mIsDown, mIsOver
 * and mDisabled flags, which are only read here. The listener may be null; it is not owned, so it
 * must stay alive as long as the button can call it.
 */
#include "framework/widgets/ButtonWidget.h"

#include <algorithm>

#include "framework/widgets/WidgetAppServices.h"
#include "framework/widgets/WidgetManager.h"
#include "graphics/context/Graphics.h"
#include "graphics/context/Image.h"
#include "graphics/text/Font.h"

namespace {

// Draw uses these rows by index, so their order must not change.
const int32_t kDefaultButtonColors[6][3] = {
    {0, 0, 0},        // label
    {0, 0, 0},        // label while hovered
    {0, 0, 0},        // dark bevel edge
    {255, 255, 255},  // light bevel edge
    {132, 132, 132},  // inner shadow line
    {212, 212, 212},  // face
};

}  // namespace

ButtonWidget::ButtonWidget(int32_t id, ButtonListener* listener) : mId(id), mListener(listener) {
    mHasAlpha = true;
    SetColors(kDefaultButtonColors, 6);
}

ButtonWidget::~ButtonWidget() = default;

// A state has a look if it has its own image or a rectangle of nonzero width, which marks a part
// of mButtonImage.
bool ButtonWidget::CanDrawButtonState(const IntRect& rect, const Image* image) const {
    return image != nullptr || rect.width != 0;
}

// A held button counts because moving on or off it switches between the pressed and raised look.
bool ButtonWidget::HoverChangesLook() const {
    return mIsDown || CanDrawButtonState(mOverRect, mOverImage) || GetColor(0) != GetColor(1);
}

bool ButtonWidget::IsButtonDown() { return mIsDown && mIsOver && !mDisabled; }

// The button owns a duplicate, so the caller keeps its font. After null, Draw makes a default font
// once there is a label.
void ButtonWidget::SetFont(Font* font) { mFont.reset(font != nullptr ? font->Duplicate() : nullptr); }

void ButtonWidget::Update() {
    Widget::Update();
    if (mIsDown && mIsOver && mListener != nullptr) mListener->ButtonDownTick(mId);
    if (mIsOver) {
        // Speeds are per update: at 0.25 the fade from 0 to 1 takes four updates.
        if (mFadeInSpeed > 0 && mHoverAlpha < 1.0) {
            mHoverAlpha = std::min(1.0, mHoverAlpha + mFadeInSpeed);
            MarkDirty();
        }
    } else if (!mIsDown && mHoverAlpha > 0) {
        // Reached only when the button is not held, so dragging off a pressed button keeps its
        // hover look. Without a positive fade-out speed the value drops to 0 at once instead of
        // never arriving.
        mHoverAlpha -= mFadeOutSpeed;
        if (mFadeOutSpeed <= 0 || mHoverAlpha < 0) mHoverAlpha = 0;
        MarkDirty();
    }
}

void ButtonWidget::SetDisabled(bool disabled) {
    Widget::SetDisabled(disabled);
    if (CanDrawButtonState(mDisabledRect, mDisabledImage)) MarkDirty();
}

void ButtonWidget::MouseEnter() {
    // Without a fade-in, a remainder of an unfinished fade-out is cleared, so that Draw shows the
    // full hover image rather than a half-transparent one.
    if (mFadeInSpeed == 0 && mHoverAlpha > 0) mHoverAlpha = 0;
    if (HoverChangesLook()) MarkDirty();
    if (mListener != nullptr) mListener->ButtonMouseEnter(mId);
}

void ButtonWidget::MouseLeave() {
    if (mFadeOutSpeed == 0 && mHoverAlpha > 0)
        mHoverAlpha = 0;
    else if (mFadeOutSpeed > 0 && mHoverAlpha == 0)
        mHoverAlpha = 1.0;  // a fade-out starts from the full hover look
    if (HoverChangesLook()) MarkDirty();
    if (mListener != nullptr) mListener->ButtonMouseLeave(mId);
}

void ButtonWidget::MouseMove(int32_t x, int32_t y) {
    if (mListener != nullptr) mListener->ButtonMouseMove(mId, x, y);
}

void ButtonWidget::MouseButtonDown(int32_t, int32_t, int32_t, int32_t clickCount) {
    if (mListener != nullptr) mListener->ButtonDown(mId, clickCount);
    MarkDirty();
}

void ButtonWidget::MouseDown(int32_t x, int32_t y, int32_t clickCount) {
    Widget::MouseDown(x, y, clickCount);
}

void ButtonWidget::MouseButtonUp(int32_t, int32_t, int32_t, int32_t) {
    // Marked before the listener runs: a click handler may take the button away.
    MarkDirty();
    // Letting go outside the button, or while the manager lacks focus, reports no release. The
    // call stays last so that no member is touched after the handler.
    if (mIsOver && mManager != nullptr && mManager->mHasFocus && mListener != nullptr)
        mListener->ButtonRelease(mId);
}

void ButtonWidget::MouseUp(int32_t x, int32_t y, int32_t clickCount) {
    Widget::MouseUp(x, y, clickCount);
}

void ButtonWidget::DrawButtonImage(Graphics* g, Image* image, const IntRect& rect, int32_t x,
                                   int32_t y) {
    // A rectangle takes precedence: the part is cut from mButtonImage and the image argument is
    // ignored.
    if (rect.width != 0) {
        if (mButtonImage != nullptr) g->DrawImagePart(mButtonImage, x, y, rect);
    } else if (image != nullptr) {
        g->DrawImage(image, x, y);
    }
}

void ButtonWidget::Draw(Graphics* g) {
    if (mNoDraw) return;
    if (mFont == nullptr && !mLabel.empty()) {
        // Made at the first draw that has a label. Without application services the font stays
        // null and the label is not drawn.
        if (WidgetAppServices* app = GetAppServices())
            mFont.reset(app->CreateSysFont("Arial Unicode MS", 10, 0));
    }
    bool pressed = mIsDown && mIsOver && !mDisabled;
    // Inversion flips the final state, so such a button looks pressed at rest and raised while
    // held.
    if (mInverted) pressed = !pressed;

    int32_t labelX = 0;
    int32_t labelY = 0;
    if (mFont != nullptr) {
        // Justify 0 centres and 1 aligns right; other values keep labelX at 0, the left edge.
        const int32_t labelWidth = mFont->StringWidth(mLabel);
        if (mLabelJustify == 0)
            labelX = (mWidth - labelWidth) / 2;
        else if (mLabelJustify == 1)
            labelX = mWidth - labelWidth;
        const int32_t ascent = mFont->GetAscent();
        // A height of 30 and an ascent of 12 give (30 + 12 - 2 - 1) / 2 = 19.
        labelY = (mHeight + ascent - ascent / 6 - 1) / 2;
    }
    g->SetFont(mFont.get());
    auto drawLabel = [&](int32_t colorIndex, int32_t shift) {
        if (mFont == nullptr) return;
        g->SetColor(GetColor(colorIndex));
        g->DrawString(mLabel, labelX + mLabelOffsetX + shift, labelY + mLabelOffsetY + shift);
    };
    auto fill = [&](int32_t colorIndex, int32_t x, int32_t y, int32_t w, int32_t h) {
        g->SetColor(GetColor(colorIndex));
        g->FillRect(x, y, w, h);
    };

    const int32_t w = mWidth;
    const int32_t h = mHeight;
    // With neither a button nor a down image, the frame is painted from rectangles and the
    // function ends here.
    if (mButtonImage == nullptr && mDownImage == nullptr) {
        if (!mNoFrame) fill(5, 0, 0, w, h);
        if (pressed) {
            if (!mNoFrame) {
                // Dark goes top and left, light bottom and right, so the box looks sunken; the
                // raised branch swaps the two. The one-pixel label shift adds to the effect.
                fill(2, 0, 0, w - 1, 1);
                fill(2, 0, 0, 1, h - 1);
                fill(3, 0, h - 1, w, 1);
                fill(3, w - 1, 0, 1, h);
                fill(4, 1, 1, w - 3, 1);
                fill(4, 1, 1, 1, h - 3);
            }
            drawLabel(mIsOver ? 1 : 0, 1);
        } else {
            if (!mNoFrame) {
                fill(3, 0, 0, w - 1, 1);
                fill(3, 0, 0, 1, h - 1);
                fill(2, 0, h - 1, w, 1);
                fill(2, w - 1, 0, 1, h);
                fill(4, 1, h - 2, w - 2, 1);
                fill(4, w - 2, 1, 1, h - 2);
            }
            drawLabel(mIsOver ? 1 : 0, 0);
        }
        return;
    }

    if (mTinted) {
        g->SetTintImages(true);
        g->SetColor(mTint);
    }
    const bool canNormal = CanDrawButtonState(mNormalRect, mButtonImage);
    const bool canOver = CanDrawButtonState(mOverRect, mOverImage);
    // States are tried from most to least specific, and one without a picture falls through to the
    // next.
    if (!pressed) {
        if (mDisabled && CanDrawButtonState(mDisabledRect, mDisabledImage)) {
            DrawButtonImage(g, mDisabledImage, mDisabledRect, 0, 0);
        } else if (mHoverAlpha > 0 && canOver) {
            // The normal image is needed beneath only while the hover image is partly transparent.
            // At 0.5 the alpha below is 127.
            if (canNormal && mHoverAlpha < 1.0) DrawButtonImage(g, mButtonImage, mNormalRect, 0, 0);
            g->SetTintImages(true);
            g->SetColor(RgbaColor(255, 255, 255, static_cast<int32_t>(mHoverAlpha * 255)));
            DrawButtonImage(g, mOverImage, mOverRect, 0, 0);
            g->SetTintImages(false);
        } else if ((mIsOver || mIsDown) && canOver) {
            DrawButtonImage(g, mOverImage, mOverRect, 0, 0);
        } else if (canNormal) {
            DrawButtonImage(g, mButtonImage, mNormalRect, 0, 0);
        }
        drawLabel(mIsOver ? 1 : 0, 0);
    } else {
        // Without a down picture, the hover or normal one is drawn a pixel right and down to
        // suggest the press.
        if (CanDrawButtonState(mDownRect, mDownImage))
            DrawButtonImage(g, mDownImage, mDownRect, 0, 0);
        else if (canOver)
            DrawButtonImage(g, mOverImage, mOverRect, 1, 1);
        else
            DrawButtonImage(g, mButtonImage, mNormalRect, 1, 1);
        drawLabel(1, 1);
    }
    if (mTinted) g->SetTintImages(false);
}
