#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Rect.h"

class MemoryImage;

// The ARGB pixels of a rectangle of a source image, row by row. A palettised source is read
// through its palette (into a scratch copy) so that it keeps its palettised form.
class SourceRows {
public:
    // `rect` must lie inside the source.
    SourceRows(MemoryImage& source, const IntRect& rect);

    bool Valid() const { return mBase != nullptr; }
    const uint32_t* Row(int32_t j) const { return mBase + static_cast<size_t>(j) * mPitch; }
    size_t Pitch() const { return mPitch; }

private:
    std::vector<uint32_t> mExpanded;
    const uint32_t* mBase = nullptr;
    size_t mPitch = 0;
};

// True when the rectangle has a positive size and lies inside a width x height image.
inline bool RectInside(const IntRect& r, int32_t width, int32_t height) {
    return r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 &&
           static_cast<int64_t>(r.x) + r.width <= width &&
           static_cast<int64_t>(r.y) + r.height <= height;
}
