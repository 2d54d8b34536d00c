#pragma once

// The vector row kernels, written once over a vector type V (128-bit SSE2 or 256-bit AVX2; see
// BlendKernelsSse2.cpp and BlendKernelsAvx2.cpp). Each kernel handles whole blocks of V::kPixels
// pixels and returns how many pixels it did; the caller finishes the row. Every block gives the
// same bits as the scalar formulas of BlendPixels.h.
//
// A block of pixels is split into two halves of 16-bit lanes, four lanes per pixel in the order
// blue, green, red, alpha. The including file defines BLEND_TARGET (the target attribute of its
// instruction set) before including this header; everything here has internal linkage, so each
// instruction set keeps its own copies.

#include <cstddef>
#include <cstdint>

#include "graphics/BlendKernels.h"

namespace blend {
namespace {

constexpr uint32_t kAlphaMask = 0xFF000000u;

// The blend of one half onto opaque pixels with weight w (per pixel in every lane): red and
// green (S·w + D·(256 − w)) >> 8, blue (S·w >> 8) + (D·(256 − w) >> 8), alpha lane 0. The blue
// rounding is the same sum with the low bytes of both products dropped, hence one mask.
template <class V>
BLEND_TARGET inline typename V::R BlendHalf(typename V::R sw, typename V::R d, typename V::R w) {
    const auto m = V::Set16x4(0xFF00, 0xFFFF, 0xFFFF, 0);
    const auto y = V::Mullo16(d, V::Sub16(V::Set16(256), w));
    return V::Srli16(V::Add16(V::And(sw, m), V::And(y, m)), 8);
}

// Source over opaque pixels with weight = source alpha and alpha 255, for every pixel.
template <class V>
BLEND_TARGET inline typename V::R BlendOpaque(typename V::R s, typename V::R d) {
    const auto s0 = V::Lo(s), s1 = V::Hi(s);
    const auto w0 = V::AlphaLo(s, s0), w1 = V::AlphaHi(s, s1);
    const auto out = V::PackUs16(BlendHalf<V>(V::Mullo16(s0, w0), V::Lo(d), w0),
                                 BlendHalf<V>(V::Mullo16(s1, w1), V::Hi(d), w1));
    return V::Or(out, V::Set32(kAlphaMask));
}

template <class V>
BLEND_TARGET size_t BlitOntoOpaqueBlocks(uint32_t* dst, const uint32_t* src, size_t n) {
    size_t i = 0;
    for (; i + V::kPixels <= n; i += V::kPixels) {
        const auto s = V::Load(src + i);
        if (V::AllAlphaZero(s)) continue;
        if (V::AllAlphaFull(s)) {
            V::Store(dst + i, s);
            continue;
        }
        const auto d = V::Load(dst + i);
        const auto alpha = V::And(s, V::Set32(kAlphaMask));
        auto out = V::Select(V::Cmpeq32(alpha, V::Set32(kAlphaMask)), s, BlendOpaque<V>(s, d));
        out = V::Select(V::Cmpeq32(alpha, V::Zero()), d, out);
        V::Store(dst + i, out);
    }
    return i;
}

// Blocks whose destination is all opaque: there the new alpha is 255 and the weight the source
// alpha. Other blocks go to `scalar`.
template <class V>
BLEND_TARGET size_t BlitBlocks(uint32_t* dst, const uint32_t* src, size_t n,
                               void (*scalar)(uint32_t*, const uint32_t*, size_t)) {
    size_t i = 0;
    for (; i + V::kPixels <= n; i += V::kPixels) {
        const auto s = V::Load(src + i);
        if (V::AllAlphaZero(s)) continue;
        const auto d = V::Load(dst + i);
        if (!V::AllAlphaFull(d)) {
            scalar(dst + i, src + i, V::kPixels);
            continue;
        }
        const auto zero = V::Cmpeq32(V::And(s, V::Set32(kAlphaMask)), V::Zero());
        V::Store(dst + i, V::Select(zero, d, BlendOpaque<V>(s, d)));
    }
    return i;
}

// Tinted blocks onto opaque destinations (others go to `scalar`). The tinted alpha
// a = s·tint alpha / 255 is exact as (x·0x8081) >> 23 for x < 65536.
template <class V, bool kGrey>
BLEND_TARGET size_t BlitTintedBlocks(uint32_t* dst, const uint32_t* src, size_t n, const Tint& tint,
                                     void (*scalar)(uint32_t*, const uint32_t*, size_t, const Tint&)) {
    const auto t = V::Set16x4(static_cast<uint16_t>(tint.blue), static_cast<uint16_t>(tint.green),
                              static_cast<uint16_t>(tint.red), 0);
    const auto t8 = V::Slli16(t, 8);
    const auto tintAlpha = V::Set32(tint.alpha);
    size_t i = 0;
    for (; i + V::kPixels <= n; i += V::kPixels) {
        const auto s = V::Load(src + i);
        const auto a = V::Srli32(V::Mulhi16(V::Mullo16(V::Srli32(s, 24), tintAlpha), V::Set32(0x8081)), 7);
        if (V::AllZero(a)) continue;
        const auto d = V::Load(dst + i);
        if (!V::AllAlphaFull(d)) {
            scalar(dst + i, src + i, V::kPixels, tint);
            continue;
        }
        const auto sa = V::Or(V::And(s, V::Set32(0xFFFFFF)), V::Slli32(a, 24));
        typename V::R half[2];
        for (int h = 0; h < 2; ++h) {
            const auto s16 = h == 0 ? V::Lo(sa) : V::Hi(sa);
            const auto w = h == 0 ? V::AlphaLo(sa, s16) : V::AlphaHi(sa, s16);
            const auto sw = V::Mullo16(s16, w);
            // S·w·t >> 8 in every lane; the grey tint rounds red and blue as ((S·t) >> 8)·w.
            auto z = V::Mulhi16(sw, t8);
            if constexpr (kGrey)
                z = V::SelectGreen(V::Mullo16(V::Srli16(V::Mullo16(s16, t), 8), w), z);
            half[h] = BlendHalf<V>(z, h == 0 ? V::Lo(d) : V::Hi(d), w);
        }
        const auto out = V::Or(V::PackUs16(half[0], half[1]), V::Set32(kAlphaMask));
        V::Store(dst + i, V::Select(V::Cmpeq32(a, V::Zero()), d, out));
    }
    return i;
}

// Additive blocks: the clamp table is a saturating add, the destination alpha stays (the added
// alpha byte is 0).
template <class V, bool kHasAlpha>
BLEND_TARGET size_t AddBlocks(uint32_t* dst, const uint32_t* src, size_t n) {
    size_t i = 0;
    for (; i + V::kPixels <= n; i += V::kPixels) {
        const auto s = V::Load(src + i);
        typename V::R add;
        if constexpr (!kHasAlpha) {
            add = V::And(s, V::Set32(0xFFFFFF));
        } else {
            if (V::AllAlphaZero(s)) continue;  // transparent pixels add nothing
            if (V::AllAlphaFull(s)) {
                // S·255 >> 8 is S − 1 for S > 0 and 0 for 0: a saturating subtraction.
                add = V::SubsU8(s, V::Set32(0xFF010101u));
            } else {
                // (S << 8)·s >> 16 = S·s >> 8.
                const auto lo = V::Mulhi16(V::LoHigh(s), V::AlphaLo(s, V::Lo(s)));
                const auto hi = V::Mulhi16(V::HiHigh(s), V::AlphaHi(s, V::Hi(s)));
                add = V::And(V::PackUs16(lo, hi), V::Set32(0xFFFFFF));
            }
        }
        V::Store(dst + i, V::AddsU8(V::Load(dst + i), add));
    }
    return i;
}

// Tinted additive blocks, t' = tint channel·tint alpha / 255 per channel: with alpha red and
// green add S·t'·s >> 16 and blue ((S·t' >> 8)·s) >> 8; without, S·t' >> 8.
template <class V, bool kHasAlpha>
BLEND_TARGET size_t AddTintedBlocks(uint32_t* dst, const uint32_t* src, size_t n, const Tint& tint) {
    const auto t = V::Set16x4(static_cast<uint16_t>(tint.blue * tint.alpha / 255),
                              static_cast<uint16_t>(tint.green * tint.alpha / 255),
                              static_cast<uint16_t>(tint.red * tint.alpha / 255), 0);
    size_t i = 0;
    for (; i + V::kPixels <= n; i += V::kPixels) {
        const auto s = V::Load(src + i);
        if (kHasAlpha && V::AllAlphaZero(s)) continue;
        typename V::R half[2];
        for (int h = 0; h < 2; ++h) {
            const auto s16 = h == 0 ? V::Lo(s) : V::Hi(s);
            const auto st = V::Mullo16(s16, t);
            if constexpr (kHasAlpha) {
                const auto a = h == 0 ? V::AlphaLo(s, s16) : V::AlphaHi(s, s16);
                half[h] = V::SelectBlue(V::Mulhi16(st, a), V::Srli16(V::Mullo16(V::Srli16(st, 8), a), 8));
            } else {
                half[h] = V::Srli16(st, 8);
            }
        }
        V::Store(dst + i, V::AddsU8(V::Load(dst + i), V::PackUs16(half[0], half[1])));
    }
    return i;
}

}  // namespace
}  // namespace blend
