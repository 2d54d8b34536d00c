// sObjButton: keys, states with their cross-fade, pointer handling and drawing.
#include "gui/objects/sObjButton.h"

#include <algorithm>

#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/layout/PropertyValues.h"
#include "gui/objects/ObjectCapture.h"
#include "gui/objects/ObjectQuads.h"
#include "gui/objects/sListener.h"
#include "gui/tables/TextTable.h"

sObjButton::sObjButton() = default;
sObjButton::~sObjButton() = default;

void sObjButton::ApplyProperties() {
    for (const sProperty& p : mProperties) {
        if (ReadLookKey(p)) continue;
        if (p.key == "_keyImg") {
            mImage.Take(p.value);
        } else if (p.key == "_keyText") {
            mCaption = GetTextByKey(p.value);
        } else if (p.key == "_sFont") {
            mNormalFontName = p.value;
        } else if (p.key == "_sFontActive") {
            mHoverFontName = p.value;
        } else if (p.key == "_sFontPressed") {
            mPressedFontName = p.value;
        }
    }
    // Looked up after the loop, so the last name given for each font counts.
    mNormalFont = FontByResourceName(mNormalFontName);
    mHoverFont = FontByResourceName(mHoverFontName);
    mPressedFont = FontByResourceName(mPressedFontName);
    sObj::ApplyProperties();
}

void sObjButton::ReleaseImages() { mImage.Release(); }

// Also chooses the image cells for the states from the number of columns, so ApplyProperties must
// have taken the image before. Without an image, or with a column count other than 2, 3 or 4, each
// state gets cell 1.
void sObjButton::SetListener(sListener* listener) {
    sObj::SetListener(listener);
    const int32_t columns = mImage.Get() != nullptr ? mImage.Get()->mNumCols : 1;
    switch (columns) {
        case 2: mCells = {1, 1, 2, 2}; break;
        case 3: mCells = {1, 1, 2, 3}; break;
        case 4: mCells = {1, 2, 3, 4}; break;
        default: mCells = {1, 1, 1, 1}; break;
    }
}

void sObjButton::ChangeState(int32_t state) {
    // The old state's cell must be read before mState changes; Draw then fades it out over the new
    // one.
    mFadeCell = GetCell(mState);
    mFadeAlpha = 255;
    mState = state;
}

void sObjButton::Update(int32_t updateCount) {
    if (!mVisible) return;
    sObj::Update(updateCount);
    // The fade loses 15 per update, so it goes from 255 to 0 in 17 updates. The limit of 16 keeps
    // it from falling below zero.
    mFadeAlpha = mFadeAlpha >= 16 ? mFadeAlpha - 15 : 0;
}

// Tests against the rest corners, so the sensitive area stays put during an animation. Inside, the
// button needs the capture before it may change to hover, and a pressed button stays pressed.
void sObjButton::MouseMove(int32_t x, int32_t y) {
    if (!mVisible || mState == kButtonInert) return;
    if (!PointInQuad(mRestCorners, static_cast<float>(x), static_cast<float>(y))) {
        if (mState != kButtonNormal) ChangeState(kButtonNormal);
        return;
    }
    if (!ObtainCapture(*this)) return;
    if (mState == kButtonPressed) return;
    if (mState != kButtonHover) ChangeState(kButtonHover);
}

// Lets go of the capture once the pointer has left the button. A button that does not hold it is
// left alone.
void sObjButton::TrackMouse(int32_t x, int32_t y) {
    if (!mVisible || mState == kButtonInert) return;
    if (!HoldsCapture(*this)) return;
    if (PointInQuad(mRestCorners, static_cast<float>(x), static_cast<float>(y))) return;
    mParent->SetCapture(nullptr);
    if (mState != kButtonNormal) ChangeState(kButtonNormal);
}

bool sObjButton::MouseDown(int32_t, int32_t, int32_t clickCount) {
    // A press counts only from the hover state, so a MouseMove over the button has to come first.
    if (!mVisible || mState != kButtonHover || clickCount < 0) return false;
    // Keeps a button that is still appearing or partly transparent from being pressed.
    if (IsAnimating() || mAlpha != 255) return false;
    ChangeState(kButtonPressed);
    return true;
}

bool sObjButton::MouseUp(int32_t, int32_t, int32_t) {
    // If the pointer left while the button was down, the state is already back to normal and the
    // release is no click.
    if (!mVisible || mState != kButtonPressed) return false;
    mFadeCell = GetCell(kButtonPressed);
    mFadeAlpha = 255;
    mState = kButtonHover;
    // Reported last, when the button is in its new state, because the listener may act on it.
    ReportClick();
    return true;
}

void sObjButton::ReportClick() {
    if (mListener != nullptr) mListener->OnClick(mName);
}

// A state without its own font uses the normal one, which may itself be null.
Font* sObjButton::CaptionFont() const {
    if (mState == kButtonPressed && mPressedFont != nullptr) return mPressedFont;
    if (mState == kButtonHover && mHoverFont != nullptr) return mHoverFont;
    return mNormalFont;
}

void sObjButton::Draw(Graphics* g) {
    if (!mVisible) return;
    sObj::Draw(g);
    SetObjectColor(g, mAlpha, mRed, mGreen, mBlue);
    QuadPoint quad[4];
    ToQuadPoints(IsAnimating() ? mDrawnCorners : mRestCorners, quad);
    MemoryImage* image = mImage.Get();
    if (image != nullptr) {
        const int32_t cell = GetCell(mState);
        if (cell != 0) g->DrawImageCellQuad(image, quad, cell, 1);
        if (mFadeAlpha != 0 && mFadeCell != 0) {
            // The old cell is never stronger than the button itself: a fade of 240 on a button
            // with alpha 100 is drawn at 100.
            SetObjectColor(g, std::min(mFadeAlpha, mAlpha), mRed, mGreen, mBlue);
            g->DrawImageCellQuad(image, quad, mFadeCell, 1);
        }
    }
    // Set again because the fade may have lowered the alpha, which would otherwise carry over to
    // the caption.
    SetObjectColor(g, mAlpha, mRed, mGreen, mBlue);
    DrawCaption(g);
}

void sObjButton::DrawCaption(Graphics* g) {
    Font* font = CaptionFont();
    // A caption without a font is not drawn: there is nothing to measure or draw it with.
    if (mCaption.empty() || font == nullptr) return;
    g->ResetClip();
    g->SetFont(font);
    const int32_t x = TruncateToInt(mRestCorners[0].x);
    const int32_t y = TruncateToInt(mRestCorners[0].y);
    const int32_t width = TruncateToInt(mRestCorners[2].x - mRestCorners[0].x);
    const int32_t height = TruncateToInt(mRestCorners[2].y - mRestCorners[0].y);
    int32_t textHeight = 0;
    if (mNormalFont != nullptr) textHeight = g->MeasureWrappedHeight(width, mCaption, -1);
    // Centres the text vertically: a button at 100 with height 40 and text 16 high starts it at
    // 112.
    int32_t top = y + height / 2 - textHeight / 2;
    int32_t left = x;
    if (mState == kButtonPressed) {
        // The caption moves one pixel right and down while pressed.
        ++left;
        ++top;
    }
    g->DrawWrappedText(IntRect(left, top, width, height), mCaption, -1, 0);
}
