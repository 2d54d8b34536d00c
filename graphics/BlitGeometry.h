#pragma once

#include "framework/Rect.h"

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
