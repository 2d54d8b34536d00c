/*
 * Draws a triangle strip by clipping each triangle, converting the surviving polygon to 16.16
 * fixed point, and splitting it into a fan whose pieces go to DispatchSpanFunction. The texture,
 * tint and blend switches are settled once per call and shared by its triangles. A triangle that
 * fails a step is skipped without stopping the rest. The span table must already be filled, or
 * nothing is drawn.
 */
#include "raster/TriangleStrip.h"

#include "raster/SpanTable.h"
#include "raster/TriangleClipper.h"

namespace {

// Clipped vertices lie on the clip bounds up to float rounding. One further away comes from
// a non-finite or far-out coordinate; such a triangle is not drawn.
constexpr float kClipTolerance = 0.5f;
constexpr float kFixedLimit = 2147483648.0f;  // 2^31: the 16.16 range in pixel units × 65536

bool ToFixed(float value, int32_t& fixed) {
    const float scaled = value * 65536.0f;
    // Checked before the cast, because converting an out-of-range float is undefined; the negated
    // form also rejects NaN. 1.5 becomes 98304, while 32768 scales to 2^31 and fails.
    if (!(scaled >= -kFixedLimit && scaled < kFixedLimit)) return false;
    fixed = static_cast<int32_t>(scaled);
    return true;
}

struct ClipBounds {
    float left, right, top, bottom;
    bool Holds(const TriVertex& v) const {
        // NaN, which the clipper lets through as inside, fails these comparisons.
        return v.x >= left - kClipTolerance && v.x <= right + kClipTolerance && v.y >= top - kClipTolerance &&
               v.y <= bottom + kClipTolerance;
    }
};

bool ConvertVertex(const TriVertex& in, const ClipBounds& bounds, bool textured, bool vertexColors,
                   float textureWidth, float textureHeight, FixedVertex& out) {
    if (!bounds.Holds(in)) return false;
    if (!ToFixed(in.x, out.x) || !ToFixed(in.y, out.y)) return false;
    if (textured && (!ToFixed(in.u * textureWidth, out.u) || !ToFixed(in.v * textureHeight, out.v))) return false;
    // Without vertex colours the four colour fields keep what they held before, so they carry no
    // meaning then.
    if (vertexColors) {
        out.alpha = static_cast<int32_t>((in.color >> 24) << 16);
        out.red = static_cast<int32_t>(((in.color >> 16) & 0xff) << 16);
        out.green = static_cast<int32_t>(((in.color >> 8) & 0xff) << 16);
        out.blue = static_cast<int32_t>((in.color & 0xff) << 16);
    }
    return true;
}

}  // namespace

void RasterizeTriangleStrip(const IntRect& clip, const RgbaColor& color, const TriVertex* vertices,
                            int32_t vertexCount, RasterTexture* texture, void* destBits, int32_t destPitch,
                            uint32_t destFormat, bool bilinear, bool vertexColors) {
    // The right and bottom bounds are the last pixel inside: x 10 and width 5 give 14. The sum is
    // made in 64 bits so it cannot overflow.
    const ClipBounds bounds{static_cast<float>(clip.x), static_cast<float>(int64_t{clip.x} + clip.width - 1),
                            static_cast<float>(clip.y), static_cast<float>(int64_t{clip.y} + clip.height - 1)};
    const SpanTint tint{color.alpha, color.red, color.green, color.blue};
    const bool tinted = color != gWhiteColor;

    const bool textured = texture != nullptr;
    bool blend = false;
    float textureWidth = 0;
    float textureHeight = 0;
    if (textured) {
        texture->AnalyzeAlpha();
        // Bilinear forces blend even for an opaque texture, so this path never picks a textured
        // bilinear slot without blend.
        blend = texture->GetHasPartialAlpha() || texture->GetHasTransparency() || bilinear;
        textureWidth = static_cast<float>(texture->GetTextureWidth());
        textureHeight = static_cast<float>(texture->GetTextureHeight());
    }
    if (vertexCount < 3 || vertices == nullptr || destBits == nullptr) return;

    ClipVertexPool pool;
    FixedVertex fixed[kClipListSize];
    for (int32_t k = 0; k + 2 < vertexCount; ++k) {
        // Odd triangles swap their last two vertices so the whole strip keeps one winding.
        const bool odd = (k & 1) != 0;
        // Triangle 0 uses vertices 0, 1, 2 and triangle 1 uses 1, 3, 2.
        const TriVertex* triangle[4] = {&vertices[k], &vertices[odd ? k + 2 : k + 1], &vertices[odd ? k + 1 : k + 2],
                                        nullptr};
        const TriVertex* polygon[kClipListSize];
        const int m = ClipTriangleToRect(triangle, polygon, bounds.left, bounds.right, bounds.top, bounds.bottom, pool);
        if (m < 3) continue;

        bool valid = true;
        for (int i = 0; i < m && valid; ++i) {
            valid = ConvertVertex(*polygon[i], bounds, textured, vertexColors, textureWidth, textureHeight, fixed[i]);
        }
        if (!valid) continue;

        SpanTextureInfo textureInfo;
        if (textured) {
            textureInfo.texels = texture->GetBits();
            if (textureInfo.texels == nullptr) continue;
            const int32_t width = texture->GetTextureWidth();
            const int32_t height = texture->GetTextureHeight();
            textureInfo.width = width;
            // A texture with no area gets a count of 0, which leaves no texel index in range.
            textureInfo.texelCount = width > 0 && height > 0 ? width * height : 0;
        }

        // A clipped triangle is convex, so a fan from vertex 0 covers it: five vertices give
        // (0,1,2), (0,2,3) and (0,3,4), in the same winding.
        for (int j = 2; j < m; ++j) {
            const FixedVertex fan[3] = {fixed[0], fixed[j - 1], fixed[j]};
            DispatchSpanFunction(textured, vertexColors, tinted, blend, fan, destBits,
                                 static_cast<uint32_t>(destPitch), &textureInfo, &tint, destFormat, bilinear);
        }
    }
}
