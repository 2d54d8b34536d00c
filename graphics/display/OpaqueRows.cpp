#include "graphics/display/OpaqueRows.h"

#include <cstring>

void CopyOpaqueRows(const SurfacePixels& s, const uint32_t* source, int32_t sourcePitch, int32_t x, int32_t y,
                    int32_t width, int32_t height, bool skipClear) {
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
