#pragma once

#include <cstdint>

#include "base/Rect.h"

// Bounds of a source rectangle drawn at (x, y), turned by `angle` radians about (centerX,
// centerY) (counter-clockwise on the screen), intersected with the clip; false when empty.
bool ComputeRotatedBounds(const IntRect& clip, const IntRect& srcRect, float x, float y,
                          RealRect& bounds, float centerX, float centerY, double angle);

// Clips a stretched blit: the destination part inside the clip and the matching real source
// rectangle; false when nothing remains.
bool ClipStretchRects(const IntRect& destRect, IntRect& clippedDest, const IntRect& srcRect,
                      const IntRect& clip, RealRect& clippedSrc);
// The same for a horizontally mirrored stretch.
bool ClipStretchMirrorRects(const IntRect& destRect, IntRect& clippedDest, const IntRect& srcRect,
                            const IntRect& clip, RealRect& clippedSrc);

// Narrows [first, last] to the pixels whose 2 x 2 neighbourhood lies inside a source side of
// `size` pixels, for a 16.16 position p stepping by dp; false when the row has none.
bool CutSpan(int64_t p, int64_t dp, int64_t size, int64_t& first, int64_t& last);
