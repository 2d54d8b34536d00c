#pragma once
// The opaque blit onto a 32-bit surface: the source's display words copied row by row, or,
// for a source with transparent pixels, every word but those of alpha 0.
#include <cstddef>
#include <cstdint>

#include "graphics/display/SurfaceKernels.h"

void CopyOpaqueRows(const SurfacePixels& s, const uint32_t* source, int32_t sourcePitch, int32_t x, int32_t y,
                    int32_t width, int32_t height, bool skipClear);
