/*
 * Sets up drawing contexts, manages their state and passes fills and text to the target image. A
 * call shifts its position by the translation, cuts rectangles to the clip and adds the current
 * colour and draw mode. The clip is held in target pixels, so a later translation does not move
 * it.
 */
#include "graphics/context/Graphics.h"

#include "graphics/context/Image.h"
#include "graphics/d3d/ImageUsesD3D.h"
#include "graphics/text/Font.h"

namespace {

// The target of contexts made on no image: size 0 x 0, every operation draws nothing.
Image& EmptyImage() {
    // One shared instance that is built on first use, so mDestImage is never null and the other
    // methods use it unchecked.
    static Image empty;
    return empty;
}

}  // namespace

Graphics::Graphics(Image* image) {
    mDestImage = image != nullptr ? image : &EmptyImage();
    mClipRect = IntRect(0, 0, mDestImage->GetWidth(), mDestImage->GetHeight());
    mTargetUses3D = ImageUsesD3D(mDestImage);
}

// The state stack is not copied: a copy starts with an empty one and cannot pop what the original
// pushed.
Graphics::Graphics(const Graphics& other) : GraphicsState() { CopyStateFrom(other); }

Graphics::~Graphics() = default;

Graphics* Graphics::Create() const { return new Graphics(*this); }

void Graphics::PushState() { mStateStack.push_back(std::make_unique<GraphicsState>(*this)); }

void Graphics::PopState() {
    if (mStateStack.empty()) return;
    // The copy must come before pop_back, which destroys the saved state.
    CopyStateFrom(*mStateStack.back());
    mStateStack.pop_back();
}

void Graphics::SetColorARGB(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) {
    mColor = RgbaColor(red, green, blue, alpha);
}

void Graphics::Translate(int32_t dx, int32_t dy) {
    mTransX += dx;
    mTransY += dy;
}

void Graphics::ResetClip() {
    mClipRect = IntRect(0, 0, mDestImage->GetWidth(), mDestImage->GetHeight());
}

void Graphics::IntersectClip(int32_t x, int32_t y, int32_t width, int32_t height) {
    // Can only shrink the clip; widening it again takes ResetClip or PopState.
    mClipRect = mClipRect.Intersection(IntRect(TransX(x), TransY(y), width, height));
}

void Graphics::FillRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (mColor.alpha == 0) return;
    const IntRect r = IntRect(TransX(x), TransY(y), width, height).Intersection(mClipRect);
    if (r.width <= 0 || r.height <= 0) return;
    mDestImage->FillRect(r, mColor, mDrawMode);
}

void Graphics::DrawRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (mColor.alpha == 0) return;
    // The outline includes its far edges: x 5 with width 10 touches columns 5 to 15, which is 11
    // pixels.
    const IntRect outline(TransX(x), TransY(y), width + 1, height + 1);
    if (outline.width > 0 && outline.height > 0 && outline.Intersection(mClipRect) == outline) {
        mDestImage->DrawRect(IntRect(outline.x, outline.y, width, height), mColor, mDrawMode);
        return;
    }
    // A partly clipped outline becomes four one-pixel strips. The sides leave out the top and
    // bottom rows, so with a height of at least 1 no corner is blended twice.
    FillRect(x, y, width + 1, 1);
    FillRect(x, y + height, width + 1, 1);
    FillRect(x, y + 1, 1, height - 1);
    FillRect(x + width, y + 1, 1, height - 1);
}

void Graphics::FillRect3D(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (mColor.alpha == 0) return;
    const IntRect r = IntRect(TransX(x), TransY(y), width, height).Intersection(mClipRect);
    if (r.width <= 0 || r.height <= 0) return;
    mDestImage->FillRect3D(r, mColor, mDrawMode);
}

void Graphics::DrawString(const std::u16string& text, int32_t x, int32_t y) {
    if (mFont != nullptr) mFont->DrawString(this, x, y, text, mColor, mClipRect);
}

int32_t Graphics::StringWidth(const std::u16string& text) {
    return mFont != nullptr ? mFont->StringWidth(text) : 0;
}
