/*
 * Defines the blends in integer arithmetic on single 0xAARRGGBB pixels. The normal blits turn
 * source and destination alpha into a weight w, then mix the channels with w and 256 - w; the
 * additive ones look up clamped sums. The order of shifts differs between channels and is part of
 * the result, so a change here must be matched in the vector kernels.
 */
#pragma once

#include <cstdint>

#include "graphics/memory/AddClampTable.h"
#include "graphics/memory/BlendKernels.h"

// The blend formulas one pixel at a time: the definition every row kernel must reproduce, and
// the tails of the vector kernels.
namespace blend::pixel {

inline uint32_t Ch(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

// New alpha and source weight of the normal blend for source alpha a > 0 onto alpha d.
inline void Weight(uint32_t a, uint32_t d, uint32_t& o, uint32_t& w) {
    // Half over half: a = d = 128 gives o = 128 + 63 = 191 and w = 32640 / 191 = 170. An opaque
    // destination gives o = 255 and w = a, a transparent one o = a and w = 255.
    o = d + (255 - d) * a / 255;
    // Since a > 0, o is at least a, so the division is defined and w stays within 255.
    w = 255 * a / o;
}

inline uint32_t Blit(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    uint32_t o, w;
    Weight(a, d >> 24, o, w);
    const uint32_t inv = 256 - w;
    const uint32_t r = (Ch(s, 16) * w + Ch(d, 16) * inv) >> 8;
    const uint32_t g = (Ch(s, 8) * w + Ch(d, 8) * inv) >> 8;
    // Blue drops the fraction of each product before adding, so it can come out one lower than red
    // or green for equal inputs.
    const uint32_t b = (Ch(s, 0) * w >> 8) + (Ch(d, 0) * inv >> 8);
    return o << 24 | r << 16 | g << 8 | b;
}

// Here a is the source alpha already scaled by the tint. Red and blue are tinted before weighting,
// green after: 255 with t = w = 128 gives 127 * 128 = 16256 for red but 16320 for green, before
// the destination is added.
inline uint32_t BlitGrey(uint32_t s, uint32_t d, uint32_t a, uint32_t t) {
    uint32_t o, w;
    Weight(a, d >> 24, o, w);
    const uint32_t inv = 256 - w;
    const uint32_t r = (((Ch(s, 16) * t) >> 8) * w + Ch(d, 16) * inv) >> 8;
    const uint32_t g = ((Ch(s, 8) * w * t >> 8) + Ch(d, 8) * inv) >> 8;
    const uint32_t b = (((Ch(s, 0) * t) >> 8) * w >> 8) + (Ch(d, 0) * inv >> 8);
    return o << 24 | r << 16 | g << 8 | b;
}

inline uint32_t BlitColor(uint32_t s, uint32_t d, uint32_t a, const Tint& t) {
    uint32_t o, w;
    Weight(a, d >> 24, o, w);
    const uint32_t inv = 256 - w;
    const uint32_t r = ((Ch(s, 16) * w * t.red >> 8) + Ch(d, 16) * inv) >> 8;
    const uint32_t g = ((Ch(s, 8) * w * t.green >> 8) + Ch(d, 8) * inv) >> 8;
    const uint32_t b = (Ch(s, 0) * w * t.blue >> 16) + (Ch(d, 0) * inv >> 8);
    return o << 24 | r << 16 | g << 8 | b;
}

// The tinted blit of one pixel; d unchanged when the tinted alpha is 0.
inline uint32_t BlitTinted(uint32_t s, uint32_t d, const Tint& t, bool grey) {
    const uint32_t a = (s >> 24) * t.alpha / 255;
    // Returns before Weight, which needs a nonzero alpha.
    if (a == 0) return d;
    return grey ? BlitGrey(s, d, a, t.red) : BlitColor(s, d, a, t);
}

inline uint32_t BlitOntoOpaque(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24, inv = 256 - a;
    // The formula would not copy exactly: 255 over 0 at alpha 255 gives 65025 >> 8 = 254.
    if (a == 255) return s;
    if (a == 0) return d;
    const uint32_t r = (Ch(s, 16) * a + Ch(d, 16) * inv) >> 8;
    const uint32_t g = (Ch(s, 8) * a + Ch(d, 8) * inv) >> 8;
    const uint32_t b = (Ch(s, 0) * a >> 8) + (Ch(d, 0) * inv >> 8);
    return 0xFF000000u | r << 16 | g << 8 | b;
}

inline uint32_t Add(uint32_t s, uint32_t d, bool sourceHasAlpha) {
    const auto& T = gAddClampTable;
    const uint32_t a = s >> 24;
    auto add = [&](int shift) {
        // An opaque source adds slightly less than its colour: 255 * 255 >> 8 = 254. The table
        // index is at most 255 + 255 = 510, inside its 512 entries.
        const uint32_t v = sourceHasAlpha ? Ch(s, shift) * a >> 8 : Ch(s, shift);
        return static_cast<uint32_t>(T[Ch(d, shift) + v]);
    };
    return (d & 0xFF000000u) | add(16) << 16 | add(8) << 8 | add(0);
}

// The tint channels of the additive blit, each scaled by the tint alpha.
struct AddTint {
    uint32_t r, g, b;
    explicit AddTint(const Tint& t)
        : r(t.red * t.alpha / 255), g(t.green * t.alpha / 255), b(t.blue * t.alpha / 255) {}
};

inline uint32_t AddTinted(uint32_t s, uint32_t d, const AddTint& t, bool sourceHasAlpha) {
    const auto& T = gAddClampTable;
    uint32_t ar, ag, ab;
    if (sourceHasAlpha) {
        const uint32_t a = s >> 24;
        ar = Ch(s, 16) * t.r * a >> 16;
        ag = Ch(s, 8) * t.g * a >> 16;
        // Blue is cut to 8 bits before the alpha is applied: 3 with tint and alpha 255 adds 1,
        // while red and green add 2.
        ab = ((Ch(s, 0) * t.b >> 8) * a) >> 8;
    } else {
        ar = Ch(s, 16) * t.r >> 8;
        ag = Ch(s, 8) * t.g >> 8;
        ab = Ch(s, 0) * t.b >> 8;
    }
    return (d & 0xFF000000u) | uint32_t{T[Ch(d, 16) + ar]} << 16 | uint32_t{T[Ch(d, 8) + ag]} << 8 |
           T[Ch(d, 0) + ab];
}

}  // namespace blend::pixel
