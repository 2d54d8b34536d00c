/*
 * Measures text and supplies glyph pictures for a font whose layers come from a shared,
 * reference-counted descriptor. The font picks the layers that suit its point size and tags, and
 * builds scaled copies of their images where the size or scale differs from the design. Changing
 * size, scale or tags only marks this list stale; Prepare rebuilds it when it is next needed.
 * Active layers point into the descriptor, so the font must hold its reference for as long as they
 * exist.
 */
#include "graphics/text/ImageFont.h"

#include <algorithm>
#include <cmath>

#include "base/StringUtils.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/text/FontData.h"
#include "graphics/text/FontLayerImages.h"

namespace {

// trunc(value) held to the int range (hostile descriptors can ask for any factor).
int32_t TruncToInt(double value) {
    // The comparisons are negated so that NaN, which fails every comparison, ends up here and
    // becomes 0 instead of reaching the cast, which is undefined for it.
    if (!(value > INT32_MIN)) return value != value ? 0 : INT32_MIN;
    if (!(value < INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(value);
}

// Largest scaled layer image a font builds. A descriptor asking for more (a huge point size
// against a tiny design size) gets an empty image: its glyphs measure but draw nothing.
constexpr int64_t kMaxScaledLayerPixels = int64_t{1} << 26;

// Whether a layer is drawn at other than its design size.
bool NeedsScaling(const FontLayerDef& layer, int32_t pointSize, double scale) {
    // A layer with design size 12 at point size 12 and scale 1.0 is drawn straight from its own
    // image; a design size of 0 leaves only the scale to matter.
    return scale != 1.0 || (layer.mPointSize != 0 && layer.mPointSize != pointSize);
}

}  // namespace

ActiveFontLayer::ActiveFontLayer(const FontLayerDef* layer) : mLayer(layer) {}

// The scaled image is cloned because each layer owns its own. The glyph table can be copied as it
// is: its data pointers lead into the descriptor's layer, which both copies share.
ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : mLayer(other.mLayer), mScaledRects(other.mScaledRects), mFirstGlyphs(other.mFirstGlyphs) {
    if (other.mScaledImage) mScaledImage = std::make_unique<MemoryImage>(*other.mScaledImage);
}

ActiveFontLayer::~ActiveFontLayer() = default;

// The rectangles are taken from GetGlyphRect, which depends on whether a scaled image exists, so
// this must run after BuildScaledLayer.
void ActiveFontLayer::FillGlyphTable() {
    mFirstGlyphs.assign(256, Glyph());
    for (char16_t c = 0; c < 256; ++c) {
        Glyph& g = mFirstGlyphs[c];
        g.data = &mLayer->GetCharData(c);
        g.rect = GetGlyphRect(c);
    }
}

// Characters from 256 up, or any character before the table is filled, take the slower map lookups
// with the same result.
ActiveFontLayer::Glyph ActiveFontLayer::GlyphOf(char16_t mapped) const {
    if (mapped < mFirstGlyphs.size()) return mFirstGlyphs[mapped];
    return Glyph{&mLayer->GetCharData(mapped), GetGlyphRect(mapped)};
}

Image* ActiveFontLayer::GetImage() const {
    if (mScaledImage) return mScaledImage.get();
    return mLayer->mImage ? mLayer->mImage->GetImage() : nullptr;
}

// Once a scaled image exists, unscaled rectangles no longer fit it, so a character without a
// scaled one gets an empty rectangle.
IntRect ActiveFontLayer::GetGlyphRect(char16_t mapped) const {
    if (!mScaledImage) return mLayer->GetCharData(mapped).imageRect;
    auto it = mScaledRects.find(mapped);
    return it == mScaledRects.end() ? IntRect() : it->second;
}

// The point size is set before the rebuild, which selects and scales layers by it. If loading
// fails, the font simply has no active layers and measures 0.
ImageFont::ImageFont(GraphicsHost* app, const std::string& descriptorPath)
    : mFontData(new FontData()), mApp(app) {
    mFontData->Retain();
    const FontDataHost host = MakeFontDataHost(app);
    mFontData->Load(&host, descriptorPath);
    mPointSize = mFontData->GetDefaultPointSize();
    RebuildActiveLayers();
    mActiveListValid = true;
}

// The image is only borrowed, and copies of this font share the descriptor that refers to it, so
// it must outlive them all.
ImageFont::ImageFont(Image* image, const std::string& widthFilePath)
    : mFontData(new FontData()), mApp(nullptr) {
    mFontData->Retain();
    mFontData->LoadLegacy(std::make_shared<BorrowedLayerImage>(image), widthFilePath);
    mPointSize = mFontData->GetDefaultPointSize();
    RebuildActiveLayers();
    mActiveListValid = true;
}

ImageFont::ImageFont(const ImageFont& other)
    : Font(other),
      mFontData(other.mFontData),
      mApp(other.mApp),
      mPointSize(other.mPointSize),
      mTagVector(other.mTagVector),
      mActiveListValid(other.mActiveListValid),
      mScale(other.mScale),
      mFirstMapped(other.mFirstMapped) {
    // The reference is taken before the early return, since the destructor gives one back in
    // either case.
    mFontData->Retain();
    // Stale layers are not copied: the copy builds its own on first use.
    if (!mActiveListValid) return;
    mActiveLayerList.reserve(other.mActiveLayerList.size());
    for (const ActiveFontLayer& layer : other.mActiveLayerList) mActiveLayerList.emplace_back(layer);
}

ImageFont::~ImageFont() {
    // The layers go first because they point into the descriptor, which Release may delete.
    mActiveLayerList.clear();
    mFontData->Release();
}

Font* ImageFont::Duplicate() { return new ImageFont(*this); }

bool ImageFont::IsLoaded() const { return mFontData->IsLoaded(); }

char16_t ImageFont::MapCharInData(char16_t c) const { return mFontData->MapChar(c); }

// Point size 24 on a design size of 12 at scale 0.5 gives 0.5 * 2 = 1.0.
double ImageFont::LayerFactor(const FontLayerDef& layer) const {
    if (layer.mPointSize == 0) return mScale;
    return mScale * (static_cast<double>(mPointSize) / layer.mPointSize);
}

// The index counts active layers, not descriptor layers. This does not call Prepare, so the list
// must be current already. The image may be null even when the result is true.
bool ImageFont::GetGlyph(size_t index, char16_t mapped, IntRect& rect, Image*& image) const {
    rect = IntRect();
    image = nullptr;
    if (index >= mActiveLayerList.size()) return false;
    rect = mActiveLayerList[index].GetGlyphRect(mapped);
    image = mActiveLayerList[index].GetImage();
    return true;
}

void ImageFont::BuildScaledLayer(ActiveFontLayer& active, double factor) {
    const FontLayerDef& layer = *active.mLayer;
    // Glyphs side by side in ascending character order.
    int64_t x = 0;
    int32_t tallest = 0;
    for (const auto& [c, glyph] : layer.mCharData) {
        // Sizes are truncated per glyph: width 7 at factor 1.5 becomes 10, and the next glyph
        // starts 10 further on. The max turns negative results into empty glyphs.
        const int32_t w = std::max(0, TruncToInt(glyph.imageRect.width * factor));
        const int32_t h = std::max(0, TruncToInt(factor * glyph.imageRect.height));
        active.mScaledRects[c] = IntRect(static_cast<int32_t>(std::min<int64_t>(x, INT32_MAX)), 0, w, h);
        x += w;
        tallest = std::max(tallest, h);
    }
    auto image = std::make_unique<MemoryImage>(mApp);
    // The first test bounds x, so the product in the second fits in 64 bits.
    if (x > INT32_MAX || x * tallest > kMaxScaledLayerPixels) {
        active.mScaledRects.clear();
        image->Create(0, 0);
        // The empty image is still installed, as otherwise GetImage would fall back to the layer's
        // unscaled one.
        active.mScaledImage = std::move(image);
        return;
    }
    image->Create(static_cast<int32_t>(x), tallest);
    Image* source = layer.mImage ? layer.mImage->GetImage() : nullptr;
    if (source != nullptr) {
        Graphics g(image.get());
        for (const auto& [c, glyph] : layer.mCharData) {
            const IntRect& dest = active.mScaledRects[c];
            if (dest.width > 0 && dest.height > 0) g.DrawImagePartStretched(source, dest, glyph.imageRect);
        }
    }
    // The drawing context's scope has ended by now, so all glyphs are in the image before it is
    // converted.
    image->ConvertToPalette();
    active.mScaledImage = std::move(image);
}

void ImageFont::RebuildActiveLayers() {
    // A descriptor that is not loaded leaves the existing layers and metrics untouched.
    if (!mFontData->IsLoaded()) return;
    mActiveLayerList.clear();
    mAscent = mAscentPadding = mHeight = mLineSpacingOffset = 0;
    mActiveLayerList.reserve(mFontData->GetLayers().size());
    bool first = true;
    for (const FontLayerDef& layer : mFontData->GetLayers()) {
        if (!layer.Applies(mPointSize, mTagVector)) continue;
        mActiveLayerList.emplace_back(&layer);
        // The factor is kept as f over e so that metrics multiply before they divide. For ascent
        // 49, design size 49 and point size 1, 49 * 1 / 49 is exactly 1, while 49 * (1 / 49) falls
        // just below 1 and would truncate to 0.
        double f = mScale;
        double e = 1.0;
        if (NeedsScaling(layer, mPointSize, mScale)) {
            if (layer.mPointSize != 0) {
                e = layer.mPointSize;
                f = mPointSize * mScale;
            }
            BuildScaledLayer(mActiveLayerList.back(), f / e);
        }
        mAscent = std::max(mAscent, TruncToInt(layer.mAscent * f / e));
        mHeight = std::max(mHeight, TruncToInt(f * layer.GetEffectiveHeight() / e));
        const int32_t padding = TruncToInt(f * layer.mAscentPadding / e);
        const int32_t lineOffset = TruncToInt(f * layer.mLineSpacingOffset / e);
        // The first layer sets the value outright: paddings 3 and 5 must give 3, not the initial
        // 0, and a lone line offset of -2 must not be raised to 0.
        mAscentPadding = first ? padding : std::min(mAscentPadding, padding);
        mLineSpacingOffset = first ? lineOffset : std::max(mLineSpacingOffset, lineOffset);
        first = false;
        mActiveLayerList.back().FillGlyphTable();
    }
    mFirstMapped.resize(256);
    for (char16_t c = 0; c < 256; ++c) mFirstMapped[c] = mFontData->MapChar(c);
}

// Several changes in a row cost one rebuild, since the setters only clear the flag.
void ImageFont::Prepare() {
    if (mActiveListValid) return;
    RebuildActiveLayers();
    mActiveListValid = true;
}

void ImageFont::SetPointSize(int32_t pointSize) {
    mPointSize = pointSize;
    mActiveListValid = false;
}

int32_t ImageFont::GetPointSize() { return mPointSize; }

void ImageFont::SetScale(double scale) {
    mScale = scale;
    mActiveListValid = false;
}

int32_t ImageFont::GetDefaultPointSize() { return mFontData->GetDefaultPointSize(); }

bool ImageFont::AddTag(const std::u16string& tag) {
    const std::u16string upper = WStringToUpper(tag);
    // The tag is put in upper case first because HasTag compares exactly. A duplicate returns
    // before the flag is cleared, so it costs no rebuild.
    if (HasTag(upper)) return false;
    mTagVector.push_back(upper);
    mActiveListValid = false;
    return true;
}

bool ImageFont::RemoveTag(const std::u16string& tag) {
    auto it = std::find(mTagVector.begin(), mTagVector.end(), WStringToUpper(tag));
    if (it == mTagVector.end()) return false;
    mTagVector.erase(it);
    mActiveListValid = false;
    return true;
}

bool ImageFont::HasTag(const std::u16string& tag) {
    return std::find(mTagVector.begin(), mTagVector.end(), tag) != mTagVector.end();
}

std::u16string ImageFont::GetDefine(const std::u16string& name) {
    const DataElement* value = mFontData->GetDefine(name);
    return value != nullptr ? DescParser::ValueToText(value) : std::u16string();
}

int32_t ImageFont::StringWidth(const std::u16string& text) {
    int32_t width = 0;
    char16_t previous = 0;
    for (char16_t c : text) {
        // The sum is formed in double and held to the int range at each step, so very long text
        // saturates instead of overflowing.
        width = TruncToInt(static_cast<double>(width) + CharWidthAfter(c, previous));
        previous = c;
    }
    return width;
}

int32_t ImageFont::CharWidth(char16_t c) { return CharWidthAfter(c, 0); }

int32_t ImageFont::CharWidthAfter(char16_t c, char16_t previous) {
    Prepare();
    const char16_t mapped = mFontData->MapChar(c);
    const char16_t mappedPrevious = previous != 0 ? mFontData->MapChar(previous) : 0;
    bool any = false;
    int32_t widest = 0;
    for (const ActiveFontLayer& active : mActiveLayerList) {
        const FontLayerDef& layer = *active.GetLayerDef();
        const double factor = LayerFactor(layer);
        // Width and kerning are truncated separately: width 7 and pair 1 at factor 1.5 give 10 + 1
        // = 11, where their sum would give 12.
        const int64_t w = TruncToInt(layer.GetCharData(mapped).width * factor);
        int64_t k = 0;
        if (mappedPrevious != 0) {
            // Spacing counts only after a preceding character that maps to something, so the first
            // character of a text gets none.
            const double pair = static_cast<double>(layer.GetCharData(mappedPrevious).GetKerning(mapped)) + layer.mSpacing;
            k = TruncToInt(pair * factor);
        }
        const int32_t total = static_cast<int32_t>(std::clamp<int64_t>(w + k, INT32_MIN, INT32_MAX));
        // The first layer seeds the maximum, so a negative advance survives when every layer gives
        // one.
        widest = any ? std::max(widest, total) : total;
        any = true;
    }
    return widest;
}
