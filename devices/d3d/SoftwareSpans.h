#pragma once
// Span loops of the frame format (32-bit, red above blue) for the common draws: a texture
// modulated by one colour, and one colour, each copied, alpha-blended or added.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "devices/d3d/SoftwareRaster.h"

namespace platform::d3d {

enum SpanFilter {
    kSpanTexelCopy,  // one texel per pixel along a row of the texture (s, t on texel centres)
    kSpanBilinear,
    kSpanPoint,
};

// Texture coordinates s, t in texel space, 16.16 (u * size - 0.5), stepping by ds, dt; texels
// outside the texture are clamped to its edge.
using TexturedSpan = void (*)(uint32_t* dst, int32_t count, const TextureView& texture, int64_t s,
                              int64_t ds, int64_t t, int64_t dt, uint32_t tint, SpanFilter filter);

// The run [from, to) of k in 0 .. n with lo <= r + k * d < hi (positions move one way).
inline void RunInside(int64_t r, int64_t d, int64_t lo, int64_t hi, int64_t n, int64_t& from, int64_t& to) {
    // Both ends inside, or both on one side outside: the whole span or none of it, without a
    // division (the common cases).
    int64_t last;
    if (n > 0 && !__builtin_mul_overflow(n - 1, d, &last) && !__builtin_add_overflow(r, last, &last)) {
        const int64_t least = std::min(r, last), most = std::max(r, last);
        if (lo <= least && most < hi) {
            from = 0, to = n;
            return;
        }
        if (most < lo || least >= hi) {
            from = to = 0;
            return;
        }
    }
    if (d > 0) {
        // The first k with r + k d >= v.
        auto reach = [&](int64_t v) { return r >= v ? 0 : (v - r + d - 1) / d; };
        from = reach(lo), to = reach(hi);
    } else if (d < 0) {
        // The first k with r + k d < v.
        auto below = [&](int64_t v) { return r < v ? 0 : (r - v) / -d + 1; };
        from = below(hi), to = below(lo);
    } else {
        from = 0, to = lo <= r && r < hi ? n : 0;
    }
    from = std::clamp<int64_t>(from, 0, n);
    to = std::clamp<int64_t>(to, from, n);
}

TexturedSpan SelectTexturedSpan(TexelFormat format, BlendKind blend, bool tinted);
void FillSpan(uint32_t* dst, int32_t count, uint32_t color, BlendKind blend);

// The bilinear spans of one rectangle that each stay on a pair of texture rows (dt = 0) and step
// by ds other than one texel: the bilinear filter is separable, so each texture row's horizontal
// pass is made once and kept while the rows of pixels read it; every row then only mixes two
// kept passes. Same bits as the textured span of the same draw.
class BilinearRowSpans {
public:
    static bool Applies(const TextureView& texture, BlendKind blend, SpanFilter filter, int64_t ds, int64_t dt);
    BilinearRowSpans(const TextureView& texture, BlendKind blend, uint32_t tint, int32_t count, int64_t ds);
    // One span of `count` pixels from texel-space (s, t), stepping by ds along the row.
    void Draw(uint32_t* dst, int64_t s, int64_t t);

private:
    const uint32_t* Pass(int32_t row, int32_t keep);

    TextureView mTexture;
    BlendKind mBlend;
    uint32_t mTint;
    int32_t mCount;
    int64_t mDs;
    int64_t mS = 0;
    // Rows of count + 1 words (the mixing kernel may read one past the end) kept by each thread
    // from rectangle to rectangle (one object at a time on a thread): a small picture's draw
    // costs no allocation.
    struct Buffers {
        std::vector<uint32_t> pass[2], sampled;
    };
    static thread_local Buffers tBuffers;
    uint32_t* mPass[2] = {};
    int32_t mPassRow[2] = {-1, -1};
    uint32_t* mSampled = nullptr;
};

}  // namespace platform::d3d
