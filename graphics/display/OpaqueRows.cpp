#include "graphics/display/OpaqueRows.h"

#include <cstring>

#include "graphics/memory/BlendKernels.h"

void CopyOpaqueRows(const SurfacePixels& s, const uint32_t* source, int32_t sourcePitch, int32_t x, int32_t y,
                    int32_t width, int32_t height, bool skipClear) {
    if (!skipClear && s.pitch % 4 == 0 && width > 0 && height > 0 && sourcePitch >= 0) {
        // The row kernels' copy: vectors stored on the destination's alignment (the library
        // copy of each row is slower on rows of a few kilobytes).
        auto* out = reinterpret_cast<uint32_t*>(s.base + static_cast<ptrdiff_t>(y) * s.pitch) + x;
        blend::Copy({out, static_cast<size_t>(s.pitch / 4), source, static_cast<size_t>(sourcePitch),
                     static_cast<size_t>(width), static_cast<size_t>(height)});
        return;
    }
    for (int32_t j = 0; j < height; ++j) {
        const uint32_t* in = source + static_cast<ptrdiff_t>(j) * sourcePitch;
        auto* out = reinterpret_cast<uint32_t*>(s.base + static_cast<ptrdiff_t>(y + j) * s.pitch) + x;
        if (!skipClear) {
            std::memcpy(out, in, static_cast<size_t>(width) * 4);
            continue;
        }
        // Stretches of drawn words go out in one copy each.
        for (int32_t i = 0; i < width;) {
            if (in[i] < 0x1000000) {
                ++i;
                continue;
            }
            int32_t end = i + 1;
            while (end < width && in[end] >= 0x1000000) ++end;
            std::memcpy(out + i, in + i, static_cast<size_t>(end - i) * 4);
            i = end;
        }
    }
}
