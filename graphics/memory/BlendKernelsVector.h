#pragma once

// The vector row kernels, written once over a vector type V (128-bit SSE2 or 256-bit AVX2; see
// BlendKernelsSse2.cpp and BlendKernelsAvx2.cpp). Each kernel walks whole blocks of V::kPixels
// pixels and hands the rest of each row to `tail`, a kernel of a narrower instruction set. Every
// block gives the same bits as the scalar formulas of BlendPixels.h.
//
// A block of pixels is split into two halves of 16-bit lanes, four lanes per pixel in the order
// blue, green, red, alpha. The including file defines BLEND_TARGET (the target attribute of its
// instruction set) before including this header; everything here has internal linkage, so each
// instruction set keeps its own copies.

#include <cstddef>
#include <cstdint>

#include "graphics/memory/BlendKernelTable.h"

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

using RowsFn = void (*)(const Rows&);
using TintedRowsFn = void (*)(const Rows&, const Tint&);
using AddRowsFn = void (*)(const Rows&, bool);
using AddTintedRowsFn = void (*)(const Rows&, const Tint&, bool);

template <class V>
BLEND_TARGET void BlitOntoOpaqueRows(const Rows& r, RowsFn tail) {
    for (size_t y = 0; y < r.height; ++y) {
        uint32_t* dst = r.dst + y * r.dstPitch;
        const uint32_t* src = r.src + y * r.srcPitch;
        size_t i = 0;
        for (; i + V::kPixels <= r.width; i += V::kPixels) {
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
        if (i < r.width) tail(Rows::One(dst + i, src + i, r.width - i));
    }
}

// Blocks whose destination is all opaque: there the new alpha is 255 and the weight the source
// alpha. Other blocks go to `scalar`.
template <class V>
BLEND_TARGET void BlitRows(const Rows& r, RowsFn scalar, RowsFn tail) {
    for (size_t y = 0; y < r.height; ++y) {
        uint32_t* dst = r.dst + y * r.dstPitch;
        const uint32_t* src = r.src + y * r.srcPitch;
        size_t i = 0;
        for (; i + V::kPixels <= r.width; i += V::kPixels) {
            const auto s = V::Load(src + i);
            if (V::AllAlphaZero(s)) continue;
            const auto d = V::Load(dst + i);
            if (!V::AllAlphaFull(d)) {
                scalar(Rows::One(dst + i, src + i, V::kPixels));
                continue;
            }
            const auto zero = V::Cmpeq32(V::And(s, V::Set32(kAlphaMask)), V::Zero());
            V::Store(dst + i, V::Select(zero, d, BlendOpaque<V>(s, d)));
        }
        if (i < r.width) tail(Rows::One(dst + i, src + i, r.width - i));
    }
}

// Tinted blocks onto opaque destinations (others go to `scalar`). The tinted alpha
// a = s·tint alpha / 255 is exact as (x·0x8081) >> 23 for x < 65536.
template <class V, bool kGrey>
BLEND_TARGET void BlitTintedRows(const Rows& r, const Tint& tint, TintedRowsFn scalar,
                                 TintedRowsFn tail) {
    const auto t = V::Set16x4(static_cast<uint16_t>(tint.blue), static_cast<uint16_t>(tint.green),
                              static_cast<uint16_t>(tint.red), 0);
    const auto t8 = V::Slli16(t, 8);
    const auto tintAlpha = V::Set32(tint.alpha);
    for (size_t y = 0; y < r.height; ++y) {
        uint32_t* dst = r.dst + y * r.dstPitch;
        const uint32_t* src = r.src + y * r.srcPitch;
        size_t i = 0;
        for (; i + V::kPixels <= r.width; i += V::kPixels) {
            const auto s = V::Load(src + i);
            const auto a =
                V::Srli32(V::Mulhi16(V::Mullo16(V::Srli32(s, 24), tintAlpha), V::Set32(0x8081)), 7);
            if (V::AllZero(a)) continue;
            const auto d = V::Load(dst + i);
            if (!V::AllAlphaFull(d)) {
                scalar(Rows::One(dst + i, src + i, V::kPixels), tint);
                continue;
            }
            const auto sa = V::Or(V::And(s, V::Set32(0xFFFFFF)), V::Slli32(a, 24));
            typename V::R half[2];
            for (int h = 0; h < 2; ++h) {
                const auto s16 = h == 0 ? V::Lo(sa) : V::Hi(sa);
                const auto w = h == 0 ? V::AlphaLo(sa, s16) : V::AlphaHi(sa, s16);
                // S·w·t >> 8 in every lane; the grey tint rounds red and blue as ((S·t) >> 8)·w.
                auto z = V::Mulhi16(V::Mullo16(s16, w), t8);
                if constexpr (kGrey)
                    z = V::SelectGreen(V::Mullo16(V::Srli16(V::Mullo16(s16, t), 8), w), z);
                half[h] = BlendHalf<V>(z, h == 0 ? V::Lo(d) : V::Hi(d), w);
            }
            const auto out = V::Or(V::PackUs16(half[0], half[1]), V::Set32(kAlphaMask));
            V::Store(dst + i, V::Select(V::Cmpeq32(a, V::Zero()), d, out));
        }
        if (i < r.width) tail(Rows::One(dst + i, src + i, r.width - i), tint);
    }
}

// The additive amount S·s >> 8 of every channel (alpha byte 0), in place in 16-bit lanes. With
// m = s << 8 in both lanes of a pixel, the high half of c·m is c·s >> 8: blue and red sit in the
// low bytes of the two lanes and come out where they belong; green, taken as c << 8, comes out
// as c·s, whose high byte is the amount, already in place.
template <class V>
BLEND_TARGET inline typename V::R AlphaScaled(typename V::R s) {
    const auto m = V::AlphaHighPairs(s);
    const auto blueRed = V::Mulhi16(V::And(s, V::Set32(0xFF00FF)), m);
    const auto green = V::Mulhi16(V::And(s, V::Set32(0xFF00)), m);
    return V::WithGreenByte(blueRed, green);
}

// The additive amount of opaque pixels: c·255 >> 8 is c − 1 (0 for 0), and the alpha byte
// 255 − 255 = 0.
template <class V>
BLEND_TARGET inline typename V::R OpaqueScaled(typename V::R s) {
    return V::SubsU8(s, V::Set32(0xFF010101u));
}

// The additive amount of any pixels; without alpha the colour itself.
template <class V, bool kHasAlpha>
BLEND_TARGET inline typename V::R AddAmount(typename V::R s) {
    if constexpr (kHasAlpha)
        return AlphaScaled<V>(s);
    else
        return V::And(s, V::Set32(0xFFFFFF));
}

// Additive blocks: the clamp table is a saturating add, the destination alpha stays (the added
// alpha byte is 0). On rows long enough to hold them, sources with alpha skip transparent
// stretches and add opaque ones without multiplying, four blocks at a time; on shorter rows the
// tests cost more in mispredicted branches than they save.
template <class V, bool kHasAlpha>
BLEND_TARGET void AddRows(const Rows& r, AddRowsFn tail) {
    constexpr size_t kChunk = 4 * V::kPixels;
    constexpr size_t kClassifyWidth = 128;
    const bool classify = kHasAlpha && r.width >= kClassifyWidth;
    // Rows that follow each other in both images are one long row.
    const bool joined = r.dstPitch == r.width && r.srcPitch == r.width;
    const size_t width = joined ? r.width * r.height : r.width;
    const size_t height = joined ? 1 : r.height;
    for (size_t y = 0; y < height; ++y) {
        uint32_t* dst = r.dst + y * r.dstPitch;
        const uint32_t* src = r.src + y * r.srcPitch;
        size_t i = 0;
        if (classify) {
            for (; i + kChunk <= width; i += kChunk) {
                typename V::R s[4];
                for (int k = 0; k < 4; ++k) s[k] = V::Load(src + i + k * V::kPixels);
                if (V::AllAlphaZero(V::Or(V::Or(s[0], s[1]), V::Or(s[2], s[3])))) continue;
                uint32_t* out = dst + i;
                if (V::AllAlphaFull(V::And(V::And(s[0], s[1]), V::And(s[2], s[3])))) {
                    for (int k = 0; k < 4; ++k, out += V::kPixels)
                        V::Store(out, V::AddsU8(V::Load(out), OpaqueScaled<V>(s[k])));
                } else {
                    for (int k = 0; k < 4; ++k, out += V::kPixels)
                        V::Store(out, V::AddsU8(V::Load(out), AlphaScaled<V>(s[k])));
                }
            }
        }
        for (; i + 2 * V::kPixels <= width; i += 2 * V::kPixels) {
            const auto s0 = V::Load(src + i), s1 = V::Load(src + i + V::kPixels);
            V::Store(dst + i, V::AddsU8(V::Load(dst + i), AddAmount<V, kHasAlpha>(s0)));
            V::Store(dst + i + V::kPixels, V::AddsU8(V::Load(dst + i + V::kPixels), AddAmount<V, kHasAlpha>(s1)));
        }
        if (i + V::kPixels <= width) {
            V::Store(dst + i, V::AddsU8(V::Load(dst + i), AddAmount<V, kHasAlpha>(V::Load(src + i))));
            i += V::kPixels;
        }
        if (i < width) tail(Rows::One(dst + i, src + i, width - i), kHasAlpha);
    }
}

// Tinted additive blocks, t' = tint channel·tint alpha / 255 per channel: with alpha red and
// green add S·t'·s >> 16 and blue ((S·t' >> 8)·s) >> 8; without, S·t' >> 8.
template <class V, bool kHasAlpha>
BLEND_TARGET void AddTintedRows(const Rows& r, const Tint& tint, AddTintedRowsFn tail) {
    const auto t = V::Set16x4(static_cast<uint16_t>(tint.blue * tint.alpha / 255),
                              static_cast<uint16_t>(tint.green * tint.alpha / 255),
                              static_cast<uint16_t>(tint.red * tint.alpha / 255), 0);
    for (size_t y = 0; y < r.height; ++y) {
        uint32_t* dst = r.dst + y * r.dstPitch;
        const uint32_t* src = r.src + y * r.srcPitch;
        size_t i = 0;
        for (; i + V::kPixels <= r.width; i += V::kPixels) {
            const auto s = V::Load(src + i);
            if (kHasAlpha && V::AllAlphaZero(s)) continue;
            typename V::R half[2];
            for (int h = 0; h < 2; ++h) {
                const auto s16 = h == 0 ? V::Lo(s) : V::Hi(s);
                const auto st = V::Mullo16(s16, t);
                if constexpr (kHasAlpha) {
                    const auto a = h == 0 ? V::AlphaLo(s, s16) : V::AlphaHi(s, s16);
                    half[h] = V::SelectBlue(V::Mulhi16(st, a),
                                            V::Srli16(V::Mullo16(V::Srli16(st, 8), a), 8));
                } else {
                    half[h] = V::Srli16(st, 8);
                }
            }
            V::Store(dst + i, V::AddsU8(V::Load(dst + i), V::PackUs16(half[0], half[1])));
        }
        if (i < r.width) tail(Rows::One(dst + i, src + i, r.width - i), tint, kHasAlpha);
    }
}

// Copies rows of at least one block: the first block unaligned, then blocks aligned on the
// destination, the last block overlapping the one before (a copy may write a pixel twice).
// Narrower rows go to the scalar copy.
template <class V>
BLEND_TARGET void CopyRows(const Rows& r, RowsFn narrow) {
    const bool joined = r.dstPitch == r.width && r.srcPitch == r.width;
    const size_t width = joined ? r.width * r.height : r.width;
    const size_t height = joined ? 1 : r.height;
    if (width < V::kPixels) {
        narrow(r);
        return;
    }
    constexpr size_t kBlockBytes = V::kPixels * sizeof(uint32_t);
    for (size_t y = 0; y < height; ++y) {
        uint32_t* dst = r.dst + y * r.dstPitch;
        const uint32_t* src = r.src + y * r.srcPitch;
        V::Store(dst, V::Load(src));
        size_t i = (kBlockBytes - reinterpret_cast<uintptr_t>(dst) % kBlockBytes) % kBlockBytes /
                   sizeof(uint32_t);
        if (i == 0) i = V::kPixels;
        for (; i + 4 * V::kPixels <= width; i += 4 * V::kPixels) {
            typename V::R v[4];
            for (int k = 0; k < 4; ++k) v[k] = V::Load(src + i + k * V::kPixels);
            for (int k = 0; k < 4; ++k) V::Store(dst + i + k * V::kPixels, v[k]);
        }
        for (; i + V::kPixels <= width; i += V::kPixels) V::Store(dst + i, V::Load(src + i));
        if (i < width) V::Store(dst + width - V::kPixels, V::Load(src + width - V::kPixels));
    }
}

// The kernel table of one instruction set. Each including file defines Narrower(), the table
// that finishes the rows.
template <class V>
struct VectorKernels {
    static const KernelTable& Narrower();
    BLEND_TARGET static void Blit(const Rows& r) { BlitRows<V>(r, kScalarKernels.blit, Narrower().blit); }
    BLEND_TARGET static void BlitTinted(const Rows& r, const Tint& t) {
        if (t.IsGrey())
            BlitTintedRows<V, true>(r, t, kScalarKernels.blitTinted, Narrower().blitTinted);
        else
            BlitTintedRows<V, false>(r, t, kScalarKernels.blitTinted, Narrower().blitTinted);
    }
    BLEND_TARGET static void BlitOntoOpaque(const Rows& r) {
        BlitOntoOpaqueRows<V>(r, Narrower().blitOntoOpaque);
    }
    BLEND_TARGET static void Add(const Rows& r, bool hasAlpha) {
        if (hasAlpha)
            AddRows<V, true>(r, Narrower().add);
        else
            AddRows<V, false>(r, Narrower().add);
    }
    BLEND_TARGET static void AddTinted(const Rows& r, const Tint& t, bool hasAlpha) {
        if (hasAlpha)
            AddTintedRows<V, true>(r, t, Narrower().addTinted);
        else
            AddTintedRows<V, false>(r, t, Narrower().addTinted);
    }
    BLEND_TARGET static void Copy(const Rows& r) {
        // Copies larger than the caches are bound by memory; there 256-bit moves measured slower
        // than 128-bit ones.
        constexpr size_t kCachedPixels = 256 * 1024;
        if (V::kPixels > 4 && r.width * r.height > kCachedPixels)
            Narrower().copy(r);
        else
            CopyRows<V>(r, kScalarKernels.copy);
    }
    static constexpr KernelTable kTable = {Blit, BlitTinted, BlitOntoOpaque, Add, AddTinted, Copy};
};

}  // namespace
}  // namespace blend
