#include "graphics/text/SysFont.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/GraphicsHost.h"
#include "graphics/context/Graphics.h"
#include "graphics/display/DDImage.h"
#include "graphics/memory/MemoryImage.h"
#include "platform/TextFace.h"

namespace {

// The screen's resolution as the fonts see it; the platform has no other.
constexpr int32_t kDotsPerInch = 96;

// A value over `background` after coverage `cover` (0..255) of colour `ink` is laid on it.
int32_t Lay(int32_t background, int32_t ink, int32_t cover) {
    return (background * (255 - cover) + ink * cover + 127) / 255;
}

// A position truncated toward zero, kept far inside the int range.
int64_t TruncToInt(double v) {
    constexpr double kLimit = 1 << 30;
    if (std::isnan(v)) return 0;
    return static_cast<int64_t>(std::clamp(v, -kLimit, kLimit));
}

// A rectangle of 64-bit terms cut to what an IntRect holds.
IntRect ToRect(int64_t x, int64_t y, int64_t width, int64_t height) {
    constexpr int64_t kLimit = int64_t{1} << 30;
    return IntRect(static_cast<int32_t>(std::clamp(x, -kLimit, kLimit)),
                   static_cast<int32_t>(std::clamp(y, -kLimit, kLimit)),
                   static_cast<int32_t>(std::clamp<int64_t>(width, 0, kLimit)),
                   static_cast<int32_t>(std::clamp<int64_t>(height, 0, kLimit)));
}

}  // namespace

uint32_t CombineTextRenderings(uint32_t onWhite, uint32_t onBlack) {
    onWhite &= 0xFFFFFF;
    onBlack &= 0xFFFFFF;
    if (onWhite == onBlack) return onWhite | 0xFF000000u;  // fully covered
    if (onWhite == 0xFFFFFF && onBlack == 0) return 0;     // untouched
    int32_t alpha = 255;
    int32_t channels[3] = {};
    int32_t weights[3] = {};
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t shift = 16 - 8 * i;
        const int32_t w = static_cast<int32_t>(onWhite >> shift & 0xFF);
        const int32_t k = static_cast<int32_t>(onBlack >> shift & 0xFF);
        weights[i] = k - w + 255;
        channels[i] = k;
        alpha = std::min(alpha, weights[i]);
    }
    // A channel untouched in both renderings has no weight: nothing of it shows, and with it
    // the pixel's alpha (the smallest of the three) is 0.
    if (alpha <= 0) return 0;
    uint32_t pixel = static_cast<uint32_t>(alpha) << 24;
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t value = std::min(255, channels[i] * 255 / weights[i]);
        pixel |= static_cast<uint32_t>(value) << (16 - 8 * i);
    }
    return pixel;
}

SysFont::SysFont(const std::string& faceName, int32_t pointSize, bool bold, bool italic, bool underline)
    : mApp(gGraphicsHost), mFaceName(faceName), mPointSize(pointSize), mBold(bold), mItalic(italic),
      mUnderline(underline) {
    Init(kDotsPerInch);
}

SysFont::SysFont(GraphicsHost* app, const std::string& faceName, int32_t pointSize, int32_t)
    : mApp(app), mFaceName(faceName), mPointSize(pointSize), mBold(false), mItalic(false),
      mUnderline(false) {
    Init(kDotsPerInch);
}

SysFont::SysFont(const SysFont& other)
    : Font(),
      mApp(other.mApp),
      mFaceName(other.mFaceName),
      mPointSize(other.mPointSize),
      mBold(other.mBold),
      mItalic(other.mItalic),
      mUnderline(other.mUnderline) {
    Init(kDotsPerInch);
    mAscent = other.mAscent;
    mHeight = other.mHeight;
}

SysFont::~SysFont() = default;

Font* SysFont::Duplicate() { return new SysFont(*this); }

void SysFont::Init(int32_t dotsPerInch) {
    const int32_t pixels = platform::PointsToPixels(mPointSize, dotsPerInch);
    mFace = platform::TextFace::Open(mFaceName, pixels, mBold, mItalic, mUnderline);
    mAscent = mFace ? mFace->GetAscent() : 0;
    mHeight = mFace ? mFace->GetHeight() : 0;
    mDrawShadow = mSimulateBold = false;
}

int32_t SysFont::StringWidth(const std::u16string& text) {
    return mFace ? mFace->MeasureString(text) : 0;
}

void SysFont::DrawString(Graphics* g, int32_t x, int32_t y, const std::u16string& text,
                         const RgbaColor& color, const IntRect& clip) {
    if (!mFace || text.empty()) return;
    // A surface image gets the text in its surface. One that cannot have a surface (its
    // pixels have partial alpha, or it has no display) keeps the text in its memory pixels
    // rather than losing it.
    auto* surfaceImage = dynamic_cast<DDImage*>(g->mDestImage);
    if (surfaceImage != nullptr && surfaceImage->GetSurface() != nullptr) {
        DrawOntoSurface(g, surfaceImage, x, y, text, color, clip);
        return;
    }
    DrawOntoMemoryImage(g, x, y, text, color);
}

void SysFont::DrawOntoSurface(Graphics* g, DDImage* image, int32_t x, int32_t y,
                              const std::u16string& text, const RgbaColor& color,
                              const IntRect& clip) {
    // The text's top lies one pixel below where a memory image has it.
    const int64_t left = TruncToInt(static_cast<double>(x) + g->mTransX);
    const int64_t top = TruncToInt(static_cast<double>(y) - mAscent + 1 + g->mTransY);
    // Glyphs may reach past their advances and the font's height (overhangs, accents): the
    // coverage takes a margin of one line height around the text and the shadow.
    const int64_t margin = std::max(mHeight, 1);
    const int64_t width = StringWidth(text);
    const IntRect box = ToRect(left - margin, top - margin, width + 2 + 2 * margin,
                               int64_t{mHeight} + 1 + 2 * margin);
    const IntRect area =
        box.Intersection(clip).Intersection(IntRect(0, 0, image->GetWidth(), image->GetHeight()));
    if (area.width <= 0 || area.height <= 0) return;

    const int32_t penX = static_cast<int32_t>(left - area.x);
    const int32_t penY = static_cast<int32_t>(top - area.y);
    const platform::TextClip whole{0, 0, area.width, area.height};
    if (mDrawShadow) {
        platform::CoverageBitmap shadow(area.width, area.height);
        mFace->DrawString(shadow, penX + 1, penY + 1, text, whole);
        if (mSimulateBold) mFace->DrawString(shadow, penX + 2, penY + 1, text, whole);
        image->DrawTextCoverage(shadow.pixels.data(), area.width, area.x, area.y, area.width,
                                area.height, RgbaColor(0, 0, 0), clip);
    }
    platform::CoverageBitmap body(area.width, area.height);
    mFace->DrawString(body, penX, penY, text, whole);
    if (mSimulateBold) mFace->DrawString(body, penX + 1, penY, text, whole);
    image->DrawTextCoverage(body.pixels.data(), area.width, area.x, area.y, area.width, area.height,
                            color, clip);
}

void SysFont::DrawOntoMemoryImage(Graphics* g, int32_t x, int32_t y, const std::u16string& text,
                                  const RgbaColor& color) {
    // A context without a target has nothing to draw onto.
    if (dynamic_cast<MemoryImage*>(g->mDestImage) == nullptr) return;
    const int32_t width = StringWidth(text);
    const int32_t height = mHeight;
    if (width <= 0 || height <= 0) return;

    // The coverage of the shadow and of the text, each drawn once more one pixel to the right
    // for simulated bold.
    const platform::TextClip whole{0, 0, width, height};
    platform::CoverageBitmap shadow(width, height);
    platform::CoverageBitmap body(width, height);
    if (mDrawShadow) {
        mFace->DrawString(shadow, 1, 1, text, whole);
        if (mSimulateBold) mFace->DrawString(shadow, 2, 1, text, whole);
    }
    mFace->DrawString(body, 0, 0, text, whole);
    if (mSimulateBold) mFace->DrawString(body, 1, 0, text, whole);

    // Render over white and over black, then recover colour and alpha from the two.
    const int32_t ink[3] = {std::clamp(color.red, 0, 255), std::clamp(color.green, 0, 255),
                            std::clamp(color.blue, 0, 255)};
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const int32_t s = shadow.pixels[i];
        const int32_t t = body.pixels[i];
        uint32_t onWhite = 0, onBlack = 0;
        for (int32_t c = 0; c < 3; ++c) {
            const int32_t w = Lay(Lay(255, 0, s), ink[c], t);
            const int32_t k = Lay(Lay(0, 0, s), ink[c], t);
            onWhite = onWhite << 8 | static_cast<uint32_t>(w);
            onBlack = onBlack << 8 | static_cast<uint32_t>(k);
        }
        pixels[i] = CombineTextRenderings(onWhite, onBlack);
    }
    MemoryImage image(mApp);
    image.SetBits(pixels.data(), width, height, true);
    g->DrawImage(&image, x, y - mAscent);
}
