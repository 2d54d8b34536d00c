#include "graphics/display/SmoothStretchSurface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "graphics/display/DDImage.h"
#include "graphics/memory/BlendKernels.h"
#include "graphics/display/DDInterface.h"
#include "graphics/memory/SmoothStretchRows.h"
#include "graphics/memory/SourceRows.h"
#include "graphics/display/SurfaceKernelRows.h"
#include "graphics/display/SurfaceKernels.h"

namespace {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// PremultiplyTwice eight pixels a step; unpacking and packing within 128-bit halves undo each
// other, so the pixels keep their order. Returns the pixels done.
__attribute__((target("avx2"))) int32_t PremultiplyTwiceAvx2(uint32_t* out, const uint32_t* values, int32_t n) {
    const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi16(1);
    const __m256i alphaLanes = _mm256_set1_epi64x(static_cast<long long>(0xFFFF000000000000ull));
    auto half = [&](__m256i v) __attribute__((target("avx2"))) {
        const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF);
        const __m256i x = _mm256_srli_epi16(_mm256_mullo_epi16(v, a), 8);
        const __m256i y = _mm256_srli_epi16(_mm256_mullo_epi16(x, _mm256_add_epi16(a, one)), 8);
        return _mm256_blendv_epi8(y, a, alphaLanes);
    };
    int32_t j = 0;
    for (; j + 8 <= n; j += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + j));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j),
                            _mm256_packus_epi16(half(_mm256_unpacklo_epi8(v, zero)), half(_mm256_unpackhi_epi8(v, zero))));
    }
    return j;
}
#define VORN_PREMULTIPLY_AVX2 1
#endif

// Channel values (blue, green, red, alpha from the low byte) to the display word of a surface
// whose channels lie in that order: each colour ((a·v >> 8)·(a + 1)) >> 8, alpha kept.
void PremultiplyTwice(uint32_t* out, const uint32_t* values, int32_t n) {
    int32_t j = 0;
#if VORN_PREMULTIPLY_AVX2
    if (blend::CurrentIsa() == blend::Isa::kAvx2) j = PremultiplyTwiceAvx2(out, values, n);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    auto half = [&](__m128i v) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
        const __m128i x = _mm_srli_epi16(_mm_mullo_epi16(v, a), 8);
        const __m128i y = _mm_srli_epi16(_mm_mullo_epi16(x, _mm_add_epi16(a, one)), 8);
        return _mm_or_si128(_mm_and_si128(alphaLanes, a), _mm_andnot_si128(alphaLanes, y));
    };
    for (; j + 4 <= n; j += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + j));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j),
                         _mm_packus_epi16(half(_mm_unpacklo_epi8(v, zero)), half(_mm_unpackhi_epi8(v, zero))));
    }
#endif
    for (; j < n; ++j) {
        const uint32_t v = values[j];
        const uint32_t a = v >> 24;
        uint32_t word = a << 24;
        for (int k = 0; k < 3; ++k) word |= ((a * (v >> (8 * k) & 0xFF) >> 8) * (a + 1) >> 8) << (8 * k);
        out[j] = word;
    }
}

}  // namespace

bool SmoothStretchOntoSurface(DDImage& target, MemoryImage& source, const IntRect& dest, const RealRect& srcReal,
                              const RgbaColor& color) {
    const surface_rows::Kernels* kernels = surface_rows::Active();
    if (kernels == nullptr || target.mDDInterface == nullptr) return false;
    if (target.mNoLock || dest.width <= 0 || dest.height <= 0) return true;
    if (!target.LockSurface()) return true;
    const SurfacePixels s(target.mLockedSurfaceDesc, *target.mDDInterface);
    if (!s.bytes) {
        target.UnlockSurface();
        return false;
    }
    const int32_t left = static_cast<int32_t>(std::floor(srcReal.x));
    const int32_t top = static_cast<int32_t>(std::floor(srcReal.y));
    const IntRect window =
        IntRect(left, top, static_cast<int32_t>(std::ceil(srcReal.x - left + srcReal.width)),
                static_cast<int32_t>(std::ceil(srcReal.y - top + srcReal.height)))
            .Intersection(IntRect(0, 0, source.mWidth, source.mHeight));
    SourceRows rows(source, window.width > 0 && window.height > 0 ? window : IntRect(0, 0, 0, 0));
    if (window.width <= 0 || window.height <= 0 || !rows.Valid()) {
        target.UnlockSurface();
        return true;
    }
    const bool white = color.IsWhite();
    surface_rows::Tint tint;
    tint.a = static_cast<uint16_t>(ClampChannel(color.alpha));
    for (int c = 0; c < 3; ++c)
        tint.t[s.ByteOf(c)] = static_cast<uint16_t>(tint.a * SurfacePixels::Channel(color, c) / 255);
    SmoothStretchRows filter(rows, window, srcReal, dest.width, dest.height);
    thread_local std::vector<uint32_t> words;
    words.resize(static_cast<size_t>(dest.width));
    // On a surface of 8-bit channels the display word of a cell is its channels, each weighted
    // twice by alpha (onto the clear picture, then premultiplied), at the channels' places.
    const DDInterface& d = *target.mDDInterface;
    const int32_t shift[3] = {d.mBlueShift, d.mGreenShift, d.mRedShift};
    const bool inPlace = shift[0] == 0 && shift[1] == 8 && shift[2] == 16;
    for (int32_t i = 0; i < dest.height; ++i) {
        const uint32_t* values = filter.Values(i);
        if (inPlace) {
            PremultiplyTwice(words.data(), values, dest.width);
        } else {
            for (int32_t j = 0; j < dest.width; ++j) {
                const uint32_t v = values[j];
                const uint32_t a = v >> 24;
                uint32_t word = a << 24;
                for (int k = 0; k < 3; ++k) word |= ((a * (v >> (8 * k) & 0xFF) >> 8) * (a + 1) >> 8) << shift[k];
                words[static_cast<size_t>(j)] = word;
            }
        }
        auto* out = reinterpret_cast<uint32_t*>(s.base + static_cast<ptrdiff_t>(dest.y + i) * s.pitch) + dest.x;
        const surface_rows::Rows row = surface_rows::Rows::One(out, words.data(), nullptr, static_cast<size_t>(dest.width));
        if (white)
            kernels->over(row);
        else
            kernels->tinted(row, tint);
    }
    target.UnlockSurface();
    return true;
}
