// sObjProgress: keys, easing toward the target, dragging and drawing.
#include "gui/objects/sObjProgress.h"

#include <algorithm>

#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/layout/PropertyValues.h"
#include "gui/math/Vector2.h"
#include "gui/objects/ObjectCapture.h"
#include "gui/objects/ObjectQuads.h"
#include "gui/objects/sListener.h"
#include "gui/objects/sObjSprite.h"

// The knob exists from construction on, so the other methods test its image and not the pointer.
sObjProgress::sObjProgress() : mKnob(std::make_unique<sObjSprite>()) {}
// Defined here because unique_ptr needs the complete sObjSprite type to delete it, and the header
// only declares it.
sObjProgress::~sObjProgress() = default;

void sObjProgress::ApplyProperties() {
    for (const sProperty& p : mProperties) {
        if (ReadLookKey(p)) continue;
        if (p.key == "_keyImg") {
            mBar.Take(p.value);
        } else if (p.key == "_keyImgBack") {
            mBack.Take(p.value);
        } else if (p.key == "_keyImgCenter") {
            mKnob->SetImageByKey(p.value);
            mKnob->SetColor(255, 255, 255);
            mKnob->SetAlpha(255);
        } else if (p.key == "_fSpeed") {
            mSpeed = PropertyFloat(p.value);
        }
    }
    UpdateCentre();
}

// Derives the axis from the corners, so it has to run again whenever they change. The axis joins
// the middles of the two end edges, which lets a tilted bar work as well.
void sObjProgress::UpdateCentre() {
    sObj::UpdateCentre();
    auto mid = [](const sPoint& a, const sPoint& b) {
        return sPoint{a.x + (b.x - a.x) * 0.5f, a.y + (b.y - a.y) * 0.5f};
    };
    mAxisStart = mid(mRestCorners[0], mRestCorners[3]);
    mAxisEnd = mid(mRestCorners[1], mRestCorners[2]);
}

void sObjProgress::ReleaseImages() {
    mBar.Release();
    mBack.Release();
    mKnob->ReleaseImages();
}

void sObjProgress::SetTarget(float value) { mTarget = std::clamp(value, 0.0f, 1.0f); }
// Goes through SetTarget for the clamping, then shows the result at once, leaving Update nothing
// to ease.
void sObjProgress::SetValue(float value) {
    SetTarget(value);
    mShown = mTarget;
}
float sObjProgress::GetValue() const { return mShown; }
// The exact comparison works because the target is clamped to 1 and Update ends by assigning the
// target itself.
bool sObjProgress::IsFull() const { return mShown == 1.0f; }

// Moves by at most mSpeed and never past the target: from 0.5 toward 0.58 at speed 0.05 it shows
// 0.55, then exactly 0.58. With the default speed of 0 it stays put, and only SetValue or a drag
// changes the shown value.
void sObjProgress::Update(int32_t) {
    if (mTarget > mShown + mSpeed)
        mShown += mSpeed;
    else if (mTarget > mShown)
        mShown = mTarget;
    if (mTarget < mShown - mSpeed)
        mShown -= mSpeed;
    else if (mTarget < mShown)
        mShown = mTarget;
}

void sObjProgress::SetValueFromPoint(int32_t x, int32_t y) {
    const Vector2 d(mAxisEnd.x - mAxisStart.x, mAxisEnd.y - mAxisStart.y);
    // A bar whose axis has no length has no value to point at: the drag changes nothing.
    if (d.x == 0.0f && d.y == 0.0f) return;
    const float length = d.Length();
    // Dot product with the axis over its squared length. For an axis from (100, 50) to (300, 50),
    // x = 150 gives 50 * 200 / 40000 = 0.25, whatever y is.
    const float f = ((static_cast<float>(x) - mAxisStart.x) * d.x +
                     (static_cast<float>(y) - mAxisStart.y) * d.y) /
                    (length * length);
    // Points beyond either end of the axis count as 0 or 1, so a drag may leave the bar.
    const float value = std::clamp(f, 0.0f, 1.0f);
    // Both values change together, otherwise Update would pull the knob back toward the old
    // target.
    mTarget = value;
    mShown = value;
    if (mListener != nullptr) mListener->OnValueChanged(mName, value);
}

// Centres the knob on the axis point for mShown. Called from Draw, so the sprite's corners lag
// behind mShown between frames.
void sObjProgress::PlaceKnob() {
    MemoryImage* image = mKnob->GetImage();
    if (image == nullptr) return;
    const float kx = mAxisStart.x + (mAxisEnd.x - mAxisStart.x) * mShown;
    const float ky = mAxisStart.y + (mAxisEnd.y - mAxisStart.y) * mShown;
    sQuad corners = mKnob->GetRestCorners();
    // Only the first corner is computed here; the rest is left to ResetSize. The halves are whole
    // pixels, so a width of 33 shifts by 16.
    corners[0] = {kx - static_cast<float>(image->GetWidth() / 2),
                  ky - static_cast<float>(image->GetHeight() / 2)};
    mKnob->SetRestCorners(corners);
    mKnob->ResetSize();
}

bool sObjProgress::InKnob(float x, float y) const {
    // Where the knob stands for the value shown now (as PlaceKnob puts it), also before the
    // first frame has placed its sprite.
    const MemoryImage* image = mKnob->GetImage();
    if (image == nullptr) return false;
    // The same whole-pixel halves as in PlaceKnob, so the tested area matches the drawn knob.
    const float left = mAxisStart.x + (mAxisEnd.x - mAxisStart.x) * mShown - static_cast<float>(image->GetWidth() / 2);
    const float top = mAxisStart.y + (mAxisEnd.y - mAxisStart.y) * mShown - static_cast<float>(image->GetHeight() / 2);
    return x >= left && x < left + static_cast<float>(image->GetWidth()) && y >= top &&
           y < top + static_cast<float>(image->GetHeight());
}

// Draws from back to front: background, filled part, knob.
void sObjProgress::Draw(Graphics* g) {
    if (!mVisible) return;
    SetObjectColor(g, mAlpha, mRed, mGreen, mBlue);
    QuadPoint quad[4];
    ToQuadPoints(mRestCorners, quad);
    if (mBack.Get() != nullptr) g->DrawImageCellQuad(mBack.Get(), quad, 1, 1);
    if (mBar.Get() != nullptr) g->DrawImageQuadFraction(mBar.Get(), quad, mShown);
    if (mKnob->GetImage() != nullptr) {
        PlaceKnob();
        // The knob takes the bar's colour and alpha at each draw, replacing those set in
        // ApplyProperties.
        mKnob->SetColor(mRed, mGreen, mBlue);
        mKnob->SetAlpha(mAlpha);
        mKnob->Draw(g);
    }
}

bool sObjProgress::MouseDown(int32_t x, int32_t y, int32_t) {
    if (!mDraggable) return false;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // The knob is tested separately because it can stick out of the bar, for instance at either
    // end.
    if (!PointInQuad(mRestCorners, fx, fy) && !InKnob(fx, fy)) return false;
    mDragging = true;
    // The press itself already moves the value to the pointer, before any mouse movement.
    SetValueFromPoint(x, y);
    return true;
}

void sObjProgress::MouseMove(int32_t x, int32_t y) {
    if (!mDraggable) return;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (mVisible && (PointInQuad(mRestCorners, fx, fy) || InKnob(fx, fy))) ObtainCapture(*this);
    // Not tied to the pointer being over the bar, so a drag goes on outside it until MouseUp.
    if (mDragging) SetValueFromPoint(x, y);
}

bool sObjProgress::MouseUp(int32_t, int32_t, int32_t) {
    if (!mDraggable || !mDragging) return false;
    mDragging = false;
    return true;
}

bool sObjProgress::PassCapture(sObj* other) {
    // A running drag keeps the capture; otherwise only an object with the same parent may take it.
    if (mDragging || other == nullptr || other->GetParent() != mParent) return false;
    return other->TakeCapture();
}
