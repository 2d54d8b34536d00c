#pragma once
// The surface row kernels written once over a vector type V (128-bit SSE2 or 256-bit AVX2; see
// SurfaceKernelsSse2.cpp and SurfaceKernelsAvx2.cpp). The including file defines SURFACE_TARGET
// (the target attribute of its instruction set) before including this header; everything here
// has internal linkage, so each instruction set keeps its own copies.
//
// A block of V::kPixels pixels is worked on as two halves of 16-bit lanes, four lanes per pixel
// in byte order (lowest byte first). The last pixels of a row, fewer than a block, run the
// per-pixel formulas below.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <emmintrin.h>

#include "graphics/display/SurfaceKernelRows.h"

namespace surface_rows {
namespace {

constexpr uint32_t kAlphaMask = 0xFF000000u;

// The per-pixel formulas, on 32-bit words.
inline uint32_t OverPixel(uint32_t s, uint32_t d) {
    const uint32_t keep = 256 - (s >> 24);
    return s + ((((d & 0xFF00FF) * keep) >> 8) & 0xFF00FF) + ((((d & 0xFF00) * keep) >> 8) & 0xFF00);
}

inline uint32_t TintPixel(uint32_t s, uint32_t d, uint32_t w, const Tint& tint) {
    uint32_t out = 0;
    for (int k = 0; k < 3; ++k) {
        const uint32_t dc = (d >> (8 * k)) & 0xFF, sc = (s >> (8 * k)) & 0xFF;
        out |= (((dc * w + sc * tint.t[k]) >> 8) & 0xFF) << (8 * k);
    }
    return out;
}

inline uint32_t AddPixel(uint32_t s, uint32_t d) {
    uint32_t out = 0;
    for (int k = 0; k < 3; ++k) {
        const uint32_t m = 0xFFu << (8 * k);
        out |= std::min((d & m) + (s & m), m);
    }
    return out;
}

// A 32-bit value per pixel (below 32768) spread over the four 16-bit lanes of the pixel, for the
// low and the high half.
template <class V>
SURFACE_TARGET inline void PerPixel16(typename V::R v, typename V::R& lo, typename V::R& hi) {
    const auto pairs = V::Unpacklo16(V::Packs32(v, v), V::Packs32(v, v));
    lo = V::Unpacklo32(pairs, pairs);
    hi = V::Unpackhi32(pairs, pairs);
}

// The kernels of the next narrower instruction set, which finish the rows (null: the per-pixel
// formulas do). Each including file defines it for its vector type.
template <class V>
const Kernels* Narrower();

// Walks a row: whole blocks go to `block(i)`; the last pixels, fewer than a block, go to the
// narrower kernels through `narrow(i)` when there are enough for them, else to `pixel(i)` one by
// one. With run lengths, a block that starts on a pixel `skipped` says is left jumps the whole
// blocks of its run, and one that starts an opaque run `copied` says become copies hands the
// whole blocks of the run to `copy(i, count)`, so that rows keep their block alignment; other
// runs are blended block by block to their end without looking at the runs again.
template <class V, class Skipped, class Copied, class Copy, class Block, class Narrow, class Pixel>
SURFACE_TARGET inline void WalkRow(const uint32_t* src, const uint8_t* runs, size_t n, Skipped skipped,
                                   Copied copied, Copy copy, Block block, Narrow narrow, Pixel pixel) {
    size_t i = 0;
    while (i + V::kPixels <= n) {
        if (runs != nullptr) {
            const uint32_t first = src[i];
            const bool skip = skipped(first);
            if (skip || copied(first)) {
                const size_t run = std::min<size_t>(runs[i], n - i);
                if (run >= V::kPixels) {
                    const size_t whole = run - run % V::kPixels;
                    if (!skip) copy(i, whole);
                    i += whole;
                    continue;
                }
            }
        }
        block(i);
        i += V::kPixels;
    }
    if (i < n && Narrower<V>() != nullptr && n - i >= 4) {
        narrow(i);
        return;
    }
    for (; i < n; ++i) pixel(i);
}

// Runs `row(dst, src, runs)` for every row.
template <class Row>
inline void EachRow(const Rows& r, Row row) {
    for (size_t y = 0; y < r.height; ++y)
        row(r.Dst(y), r.src + y * r.srcPitch, r.runs != nullptr ? r.runs + y * r.srcPitch : nullptr);
}

template <class V>
SURFACE_TARGET void OverRows(const Rows& r) {
    const auto rgb = V::Set32(0xFFFFFF), k256 = V::Set32(256);
    const size_t n = r.width;
    EachRow(r, [&](uint32_t* dst, const uint32_t* src, const uint8_t* runs) SURFACE_TARGET {
        WalkRow<V>(
            src, runs, n, [](uint32_t s) { return s < 0x1000000; }, [](uint32_t s) { return s >= kAlphaMask; },
            [&](size_t i, size_t count) SURFACE_TARGET {
                // Short runs are common, and a library call costs more than they do.
                if (count > 64) {
                    std::copy(src + i, src + i + count, dst + i);
                    return;
                }
                for (size_t k = i; k < i + count; k += V::kPixels) V::Store(dst + k, V::Load(src + k));
            },
            [&](size_t i) SURFACE_TARGET {
                const auto s = V::Load(src + i);
                const auto alpha = V::Srli32(s, 24);
                const auto clear = V::Cmpeq32(alpha, V::Zero());
                const auto d = V::Load(dst + i);
                typename V::R keepLo, keepHi;
                PerPixel16<V>(V::Sub32(k256, alpha), keepLo, keepHi);
                const auto dc = V::And(d, rgb);
                const auto lo = V::Srli16(V::Mullo16(V::Lo(dc), keepLo), 8);
                const auto hi = V::Srli16(V::Mullo16(V::Hi(dc), keepHi), 8);
                V::Store(dst + i, V::Select(clear, d, V::Add32(V::PackUs16(lo, hi), s)));
            },
            [&](size_t i) { Narrower<V>()->over(Rows::One(dst + i, src + i, nullptr, n - i)); },
            [&](size_t i) {
                if (src[i] >= 0x1000000) dst[i] = OverPixel(src[i], dst[i]);
            });
    });
}

// kSampled: the stretch rule (left when e = 0, never the opaque shortcut); otherwise the
// alpha-run rule (left when αs = 0, weight 0 for an opaque pixel at tint alpha 255).
template <class V, bool kSampled>
SURFACE_TARGET void TintedRows(const Rows& r, const Tint& tint) {
    const auto t = V::Set16x4(tint.t[0], tint.t[1], tint.t[2], 0);
    const auto a = V::Set32(tint.a), div255 = V::Set32(0x8081), k256 = V::Set32(256);
    const auto full = V::Set32(tint.a == 255 ? 255 : 0x100);  // never matches below 255
    const auto colour = V::Set16x4(0xFFFF, 0xFFFF, 0xFFFF, 0);
    const size_t n = r.width;
    EachRow(r, [&](uint32_t* dst, const uint32_t* src, const uint8_t* runs) SURFACE_TARGET {
        WalkRow<V>(
            src, runs, n, [](uint32_t s) { return s < 0x1000000; }, [](uint32_t) { return false; },
            [](size_t, size_t) {},
            [&](size_t i) SURFACE_TARGET {
                const auto s = V::Load(src + i);
                const auto alpha = V::Srli32(s, 24);
                // e = αs·a / 255, exact as (x·0x8081) >> 23 for x < 65536.
                const auto e = V::Srli32(V::Mulhi16(V::Mullo16(alpha, a), div255), 7);
                const auto left = V::Cmpeq32(kSampled ? e : alpha, V::Zero());
                if (V::All(left)) return;
                auto w = V::Sub32(k256, e);
                if (!kSampled) w = V::AndNot(V::Cmpeq32(alpha, full), w);
                const auto d = V::Load(dst + i);
                typename V::R wLo, wHi;
                PerPixel16<V>(w, wLo, wHi);
                wLo = V::And(wLo, colour), wHi = V::And(wHi, colour);
                const auto lo = V::Srli16(V::Add16(V::Mullo16(V::Lo(d), wLo), V::Mullo16(V::Lo(s), t)), 8);
                const auto hi = V::Srli16(V::Add16(V::Mullo16(V::Hi(d), wHi), V::Mullo16(V::Hi(s), t)), 8);
                V::Store(dst + i, V::Select(left, d, V::PackUs16(lo, hi)));
            },
            [&](size_t i) {
                const Rows rest = Rows::One(dst + i, src + i, nullptr, n - i);
                if (kSampled)
                    Narrower<V>()->tintedSampled(rest, tint);
                else
                    Narrower<V>()->tinted(rest, tint);
            },
            [&](size_t i) {
                const uint32_t s = src[i], as = s >> 24, e = as * tint.a / 255;
                if (kSampled ? e == 0 : as == 0) return;
                const uint32_t w = !kSampled && as == 255 && tint.a == 255 ? 0 : 256 - e;
                dst[i] = TintPixel(s, dst[i], w, tint);
            });
    });
}

template <class V>
SURFACE_TARGET void AddRows(const Rows& r) {
    const auto rgb = V::Set32(0xFFFFFF), top = V::Set32(kAlphaMask);
    const size_t n = r.width;
    EachRow(r, [&](uint32_t* dst, const uint32_t* src, const uint8_t* runs) SURFACE_TARGET {
        WalkRow<V>(
            src, runs, n, [](uint32_t s) { return (s & 0xFFFFFF) == 0; }, [](uint32_t) { return false; },
            [](size_t, size_t) {},
            [&](size_t i) SURFACE_TARGET {
                // Pixels of colour 0 keep their top byte and add nothing.
                const auto s = V::And(V::Load(src + i), rgb);
                const auto keep = V::Or(rgb, V::And(V::Cmpeq32(s, V::Zero()), top));
                V::Store(dst + i, V::AddsU8(V::And(V::Load(dst + i), keep), s));
            },
            [&](size_t i) { Narrower<V>()->add(Rows::One(dst + i, src + i, nullptr, n - i)); },
            [&](size_t i) {
                if ((src[i] & 0xFFFFFF) != 0) dst[i] = AddPixel(src[i], dst[i]);
            });
    });
}

// The bilinear rotated row, one pixel at a time in 128-bit registers: the 2 x 2 texels as two
// rows of two unpacked pixels, the four weights and coverages in the matching lanes. Every
// 16-bit lane sum stays below 65536 for any source pixel (the coverages sum to at most 255).
SURFACE_TARGET inline void RotatedRowSse(const RotatedRow& r, const RotatedColor& c) {
    const __m128i zero = _mm_setzero_si128();
    // Lanes of the left texel take 0x10000 − f, those of the right one f.
    const __m128i flip = _mm_set_epi16(0, 0, 0, 0, -1, -1, -1, -1);
    const __m128i colour = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i blue = _mm_set_epi16(0, 0, 0, 0, 0, 0, 0, -1);
    const __m128i k256 = _mm_set1_epi16(256);
    const __m128i alpha = _mm_set1_epi16(static_cast<short>(c.alpha));
    const __m128i tint = _mm_set_epi16(0, static_cast<short>(c.red + 1), static_cast<short>(c.green + 1),
                                       static_cast<short>(c.blue + 1), 0, static_cast<short>(c.red + 1),
                                       static_cast<short>(c.green + 1), static_cast<short>(c.blue + 1));
    int64_t u = r.u, v = r.v;
    for (size_t i = 0; i < r.count; ++i, u += r.du, v += r.dv) {
        const uint32_t* t0 = r.rows + static_cast<size_t>(v >> 16) * r.pitch + static_cast<size_t>(u >> 16);
        const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(t0)), zero);
        const __m128i bottom =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(t0 + r.pitch)), zero);
        const __m128i fx = _mm_set1_epi16(static_cast<short>((u & 0xFFFE) + 1));
        const __m128i fy = _mm_set1_epi16(static_cast<short>((v & 0xFFFE) + 1));
        const __m128i across = _mm_sub_epi16(_mm_xor_si128(fx, flip), flip);
        const __m128i wTop = _mm_mulhi_epu16(across, _mm_sub_epi16(zero, fy));
        const __m128i wBottom = _mm_mulhi_epu16(across, fy);
        __m128i kTop = _mm_mulhi_epu16(wTop, _mm_shufflehi_epi16(_mm_shufflelo_epi16(top, 0xFF), 0xFF));
        __m128i kBottom = _mm_mulhi_epu16(wBottom, _mm_shufflehi_epi16(_mm_shufflelo_epi16(bottom, 0xFF), 0xFF));
        if (!c.white) {
            kTop = _mm_srli_epi16(_mm_mullo_epi16(kTop, alpha), 8);
            kBottom = _mm_srli_epi16(_mm_mullo_epi16(kBottom, alpha), 8);
        }
        __m128i sum = _mm_add_epi16(_mm_mullo_epi16(top, kTop), _mm_mullo_epi16(bottom, kBottom));
        sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
        __m128i k = _mm_add_epi16(kTop, kBottom);
        k = _mm_add_epi16(k, _mm_srli_si128(k, 8));
        __m128i value = _mm_srli_epi16(sum, 8);
        if (!c.white) {
            const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(value, tint), 8);
            value = _mm_or_si128(_mm_and_si128(blue, low), _mm_andnot_si128(blue, _mm_mulhi_epu16(sum, tint)));
        }
        value = _mm_and_si128(value, colour);
        if (c.redLow) value = _mm_shufflelo_epi16(value, _MM_SHUFFLE(3, 0, 1, 2));
        const __m128i keep = _mm_and_si128(_mm_sub_epi16(k256, _mm_min_epi16(k, k256)), colour);
        const __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(r.dst[i])), zero);
        const __m128i out = _mm_add_epi16(value, _mm_srli_epi16(_mm_mullo_epi16(d, keep), 8));
        r.dst[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(out, out)));
    }
}

// The table of one instruction set.
template <class V>
struct VectorKernels {
    SURFACE_TARGET static void Over(const Rows& r) { OverRows<V>(r); }
    SURFACE_TARGET static void Tinted(const Rows& r, const Tint& t) { TintedRows<V, false>(r, t); }
    SURFACE_TARGET static void TintedSampled(const Rows& r, const Tint& t) { TintedRows<V, true>(r, t); }
    SURFACE_TARGET static void Add(const Rows& r) { AddRows<V>(r); }
    SURFACE_TARGET static void Rotated(const RotatedRow& r, const RotatedColor& c) { RotatedRowSse(r, c); }
    static constexpr Kernels kTable = {Over, Tinted, TintedSampled, Add, Rotated};
};

}  // namespace
}  // namespace surface_rows
