/*
 * Draws a dialog button as a nine-part box stretched to the widget's size with a centred label
 * over it. With a picture per state, Draw picks in the order disabled, pressed, hovered, normal;
 * without a component image it leaves the whole look to ButtonWidget.
 */
#include "framework/widgets/DialogButton.h"

#include "framework/widgets/WidgetAppServices.h"
#include "graphics/context/Graphics.h"
#include "graphics/context/Image.h"
#include "graphics/text/Font.h"

namespace {

// In the order of ButtonWidget's colour table. A Dialog later replaces rows 0 and 1.
const int32_t kDefaultDialogButtonColors[6][3] = {
    {255, 255, 255},  // label
    {255, 255, 255},  // label while hovered
    {0, 0, 0},        // dark bevel edge
    {255, 255, 255},  // light bevel edge
    {132, 132, 132},  // inner shadow line
    {212, 212, 212},  // face
};

}  // namespace

DialogButton::DialogButton(Image* componentImage, int32_t id, ButtonListener* listener)
    : ButtonWidget(id, listener), mComponentImage(componentImage) {
    mFingerCursor = true;
    SetColors(kDefaultDialogButtonColors, 6);
}

void DialogButton::Draw(Graphics* g) {
    if (mNoDraw) return;
    if (mComponentImage == nullptr) {
        ButtonWidget::Draw(g);
        return;
    }
    if (mFont == nullptr && !mLabel.empty()) {
        if (WidgetAppServices* app = GetAppServices())
            mFont.reset(app->CreateSysFont("Arial Unicode MS", 12, 1));
    }
    const bool pressed = IsButtonDown();
    const IntRect box(0, 0, mWidth, mHeight);
    if (mNormalRect.width == 0) {
        // One picture for every state: the whole box moves when pressed.
        if (pressed) g->Translate(mPressOffsetX, mPressOffsetY);
        g->DrawImageNineGrid(mComponentImage, box);
    } else {
        // Without a disabled picture, a disabled button goes on to the branches below.
        const bool canDisabled = mDisabledRect.width > 0 && mDisabledRect.height > 0;
        if (mDisabled && canDisabled) {
            g->DrawImagePartNineGrid(mComponentImage, box, mDisabledRect);
        } else if (pressed) {
            g->DrawImagePartNineGrid(mComponentImage, box, mDownRect);
        } else if (mHoverAlpha > 0) {
            // The normal look lies under the fading hover look until that is opaque; at 0.5 the
            // hover picture gets alpha 127.
            if (mHoverAlpha < 1.0) g->DrawImagePartNineGrid(mComponentImage, box, mNormalRect);
            const bool tint = g->GetTintImages();
            const RgbaColor color = g->GetColor();
            g->SetTintImages(true);
            g->SetColor(RgbaColor(255, 255, 255, static_cast<int32_t>(mHoverAlpha * 255)));
            g->DrawImagePartNineGrid(mComponentImage, box, mOverRect);
            g->SetTintImages(tint);
            g->SetColor(color);
        } else if (mIsOver) {
            g->DrawImagePartNineGrid(mComponentImage, box, mOverRect);
        } else {
            g->DrawImagePartNineGrid(mComponentImage, box, mNormalRect);
        }
        // Only the label moves when pressed.
        if (pressed) g->Translate(mPressOffsetX, mPressOffsetY);
    }
    if (mFont != nullptr) {
        g->SetFont(mFont.get());
        g->SetColor(GetColor(mIsOver ? 1 : 0));
        const int32_t x = (mWidth - mFont->StringWidth(mLabel)) / 2 + mCaptionOffsetX;
        const int32_t ascent = mFont->GetAscent();
        // The baseline for a 24 pixel box, ascent 12, padding 2 and no caption offset is (24 + 12
        // - 2 - 2 - 1) / 2 = 15.
        const int32_t y =
            (mHeight + ascent - ascent / 6 - mFont->GetAscentPadding() - 1) / 2 + mCaptionOffsetY;
        g->DrawString(mLabel, x, y);
    }
    // Takes back the one shift made in either branch above; otherwise whatever is drawn next with
    // this Graphics would move too.
    if (pressed) g->Translate(-mPressOffsetX, -mPressOffsetY);
}
