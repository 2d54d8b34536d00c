/*
 * Draws filled rectangles, coverage-masked spans and other memory images into the 32-bit pixel
 * store in software. Each operation gets its target through GetBits, which first turns a
 * palettised or cached picture into pixels, and finishes with MarkPixelsChanged so that old caches
 * are not drawn again. Blit chooses BlitNormal or BlitAdditive by draw mode. Both clip with
 * ClipBlit, read the source through SourceRows and leave the pixel arithmetic to the blend
 * kernels.
 */
#include <algorithm>
#include <typeinfo>

#include "graphics/memory/BlendKernels.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/memory/PixelColor.h"
#include "graphics/memory/SourceRows.h"

// The draw mode is ignored, so an additive fill blends like a normal one. Full alpha overwrites
// the row without reading it.
void MemoryImage::FillRect(const IntRect& rect, const RgbaColor& color, int32_t) {
    // Callers pass clipped rectangles; the intersection only keeps stray ones inside the store.
    const IntRect r = rect.Intersection(IntRect(0, 0, mWidth, mHeight));
    uint32_t* bits = GetBits();
    if (bits == nullptr || r.width <= 0 || r.height <= 0) return;
    const uint32_t argb = PackColor(color);
    const uint32_t a = argb >> 24;
    if (a == 0) return;  // nothing to draw, and the blend would divide by zero
    for (int32_t y = r.y; y < r.y + r.height; ++y) {
        uint32_t* row = bits + static_cast<size_t>(y) * mWidth + r.x;
        if (a == 255)
            std::fill_n(row, r.width, argb);
        else
            blend::FillRowBlend(row, r.width, argb);
    }
    MarkPixelsChanged();
}

// The mask's first byte belongs to image position (coverageX, coverageY). Spans are clipped to the
// image but not to the mask, so the mask must reach over the visible part of each span.
void MemoryImage::FillSpansWithCoverage(const Span* spans, int32_t count, const RgbaColor& color,
                                        int32_t, const uint8_t* coverage, int32_t coverageX,
                                        int32_t coverageY, int32_t coveragePitch, int32_t) {
    uint32_t* bits = GetBits();
    if (bits == nullptr || spans == nullptr || coverage == nullptr || count <= 0) return;
    const uint32_t argb = PackColor(color);
    const uint32_t colorAlpha = argb >> 24;
    for (int32_t s = 0; s < count; ++s) {
        const Span& span = spans[s];
        if (span.y < 0 || span.y >= mHeight) continue;
        const int32_t x0 = std::max(span.x, 0);
        // The sum is taken in 64 bits, so a very long span cannot wrap to a negative end. A span
        // wholly outside gives x1 <= x0 and draws nothing.
        const int32_t x1 = static_cast<int32_t>(
            std::min<int64_t>(static_cast<int64_t>(span.x) + span.length, mWidth));
        const uint8_t* cover = coverage + static_cast<ptrdiff_t>(span.y - coverageY) * coveragePitch;
        uint32_t* row = bits + static_cast<size_t>(span.y) * mWidth;
        for (int32_t x = x0; x < x1; ++x) {
            // Adding 1 lets full coverage keep the whole alpha: 255 * 256 >> 8 = 255. Colour alpha
            // 200 under coverage 127 gives 200 * 128 >> 8 = 100, and coverage 0 always gives 0,
            // which leaves the pixel alone.
            const uint32_t a = colorAlpha * (cover[x - coverageX] + 1u) >> 8;
            if (a != 0) row[x] = blend::FillBlendPixel(row[x], argb, a);
        }
    }
    MarkPixelsChanged();
}

// A null source, a source that is not a memory image and an unknown draw mode all draw nothing,
// without any error.
void MemoryImage::Blit(Image* source, int32_t x, int32_t y, const IntRect& srcRect,
                       const RgbaColor& color, int32_t drawMode) {
    if (source == nullptr) return;
    // Most sources are plain memory images; the exact type test is cheaper than the cast.
    auto* src = typeid(*source) == typeid(MemoryImage) ? static_cast<MemoryImage*>(source)
                                                       : dynamic_cast<MemoryImage*>(source);
    if (src == nullptr) return;
    if (drawMode == kDrawModeNormal)
        BlitNormal(src, x, y, srcRect, color);
    else if (drawMode == kDrawModeAdditive)
        BlitAdditive(src, x, y, srcRect, color);
}

namespace {

// The part of a blit that lies inside both images; false when nothing does.
bool ClipBlit(const MemoryImage& target, const MemoryImage& source, int32_t& x, int32_t& y,
              IntRect& srcRect) {
    // The source rectangle within the source, then its destination within the target.
    const int64_t sx0 = std::max<int64_t>(srcRect.x, 0);
    const int64_t sy0 = std::max<int64_t>(srcRect.y, 0);
    const int64_t sx1 = std::min<int64_t>(int64_t{srcRect.x} + srcRect.width, source.mWidth);
    const int64_t sy1 = std::min<int64_t>(int64_t{srcRect.y} + srcRect.height, source.mHeight);
    if (sx1 <= sx0 || sy1 <= sy0) return false;
    // Where the first usable source pixel lands: cutting the source on the left or top moves the
    // destination by the same amount, so the pixels keep their places.
    const int64_t dx = int64_t{x} + (sx0 - srcRect.x), dy = int64_t{y} + (sy0 - srcRect.y);
    const int64_t x0 = std::max<int64_t>(dx, 0), y0 = std::max<int64_t>(dy, 0);
    const int64_t x1 = std::min<int64_t>(dx + (sx1 - sx0), target.mWidth);
    const int64_t y1 = std::min<int64_t>(dy + (sy1 - sy0), target.mHeight);
    if (x1 <= x0 || y1 <= y0) return false;
    // What the target cuts off on the left or top is added to the source origin. With x = -10 and
    // a source rectangle at -4, 20 wide, in a 32-wide image, sx0 = 0, sx1 = 16 and dx = -6. In a
    // target 100 wide, x0 = 0 and x1 = 10, so source columns 6 to 15 land on columns 0 to 9.
    srcRect = IntRect(static_cast<int32_t>(sx0 + x0 - dx), static_cast<int32_t>(sy0 + y0 - dy),
                      static_cast<int32_t>(x1 - x0), static_cast<int32_t>(y1 - y0));
    x = static_cast<int32_t>(x0);
    y = static_cast<int32_t>(y0);
    return true;
}

}  // namespace

void MemoryImage::BlitNormal(MemoryImage* source, int32_t x, int32_t y, const IntRect& srcRectIn,
                             const RgbaColor& color) {
    IntRect srcRect = srcRectIn;
    if (!ClipBlit(*this, *source, x, y, srcRect)) return;
    // Fetched before the source rows are set up: if an image is drawn onto itself, GetBits may
    // replace the palettised form, and anything taken from it earlier would be gone.
    uint32_t* bits = GetBits();
    if (bits == nullptr) return;
    SourceRows rows(*source, srcRect);
    if (!rows.Valid()) return;
    const blend::Rows area{bits + static_cast<size_t>(y) * mWidth + x, static_cast<size_t>(mWidth),
                           rows.Row(0), rows.Pitch(), static_cast<size_t>(srcRect.width),
                           static_cast<size_t>(srcRect.height)};
    const bool white = color == gWhiteColor;
    if (white && !HasAlpha && !HasTrans) {
        // Opaque target: opaque source pixels are copied, transparent ones skipped, the rest
        // blended (the classes of the source's alpha runs, told apart a vector block at a time).
        source->AnalyzeAlpha();
        // A straight copy needs flags measured from the pixels. Flags set by hand need not match
        // the real alpha, so such a source takes the blending path.
        const bool sourceOpaque = !source->Forced && !source->HasAlpha && !source->HasTrans;
        if (sourceOpaque)
            blend::Copy(area);
        else
            blend::BlitOntoOpaque(area);
    } else if (white) {
        // The target may have pixels that are not opaque, so its own alpha has to take part in the
        // blend.
        blend::Blit(area);
    } else {
        blend::BlitTinted(area, ToTint(color));
    }
    MarkPixelsChanged();
}

void MemoryImage::BlitAdditive(MemoryImage* source, int32_t x, int32_t y,
                               const IntRect& srcRectIn, const RgbaColor& color) {
    IntRect srcRect = srcRectIn;
    if (!ClipBlit(*this, *source, x, y, srcRect)) return;
    uint32_t* bits = GetBits();
    if (bits == nullptr) return;
    // Brings HasAlpha up to date before it is passed to the kernels below; a stale flag could
    // describe earlier pixels.
    source->AnalyzeAlpha();
    SourceRows rows(*source, srcRect);
    if (!rows.Valid()) return;
    const blend::Rows area{bits + static_cast<size_t>(y) * mWidth + x, static_cast<size_t>(mWidth),
                           rows.Row(0), rows.Pitch(), static_cast<size_t>(srcRect.width),
                           static_cast<size_t>(srcRect.height)};
    if (color == gWhiteColor)
        blend::Add(area, source->HasAlpha);
    else
        blend::AddTinted(area, ToTint(color), source->HasAlpha);
    MarkPixelsChanged();
}
