/*
 * Gives row access to a rectangle of an image, pointing into its pixels or into a private copy
 * expanded through the palette.
 */
#include "graphics/memory/SourceRows.h"

#include "graphics/memory/MemoryImage.h"

SourceRows::SourceRows(MemoryImage& source, const IntRect& rect) {
    // Leaves the base pointer null, so Valid() is false.
    if (!RectInside(rect, source.mWidth, source.mHeight)) return;
    if (source.IsPalettized()) {
        mExpanded.resize(static_cast<size_t>(rect.width) * rect.height);
        const uint32_t* palette = source.mColorTable.get();
        for (int32_t j = 0; j < rect.height; ++j) {
            const uint8_t* in =
                source.mColorIndices.get() + static_cast<size_t>(rect.y + j) * source.mWidth + rect.x;
            uint32_t* out = mExpanded.data() + static_cast<size_t>(j) * rect.width;
            for (int32_t i = 0; i < rect.width; ++i) out[i] = palette[in[i]];
        }
        mBase = mExpanded.data();
        mPitch = rect.width;
        return;
    }
    const uint32_t* bits = source.GetBits();
    if (bits == nullptr) return;
    // The rows lie in the source's own buffer, so the pitch is its full width.
    mBase = bits + static_cast<size_t>(rect.y) * source.mWidth + rect.x;
    mPitch = source.mWidth;
}
