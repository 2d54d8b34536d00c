/*
 * Draws a source rectangle at a fractional position and optional angle, blending four neighbouring
 * texels for each destination pixel. BlitAtFloat is the case with angle zero. BlitRotated clips to
 * the image, gets the covered bounds, and lets WalkRotatedRows supply one run of pixels per row
 * with 16.16 source coordinates; the callback samples, tints and combines them.
 */
#include <algorithm>
#include <cmath>

#include "graphics/memory/AddClampTable.h"
#include "graphics/memory/BlitGeometry.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/memory/PixelColor.h"
#include "graphics/memory/SourceRows.h"

void MemoryImage::BlitAtFloat(Image* source, float x, float y, const IntRect& srcRect,
                              const IntRect& clip, const RgbaColor& color, int32_t drawMode) {
    BlitRotated(source, x, y, srcRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
}

void MemoryImage::BlitRotated(Image* source, float x, float y, const IntRect& srcRect,
                              const IntRect& clip, const RgbaColor& color, int32_t drawMode,
                              double angle, float centerX, float centerY) {
    auto* src = dynamic_cast<MemoryImage*>(source);
    if (src == nullptr || !RectInside(srcRect, src->mWidth, src->mHeight)) return;
    RealRect bounds;
    const IntRect area = clip.Intersection(IntRect(0, 0, mWidth, mHeight));
    if (!ComputeRotatedBounds(area, srcRect, x, y, bounds, centerX, centerY, angle)) return;
    uint32_t* bits = GetBits();
    SourceRows rows(*src, srcRect);
    if (bits == nullptr || !rows.Valid()) return;

    const bool white = color == gWhiteColor;
    const blend::Tint tint = ToTint(color);
    const bool normal = drawMode == kDrawModeNormal;
    // Additive drawing folds the tint's alpha into its colour here, whereas normal drawing scales
    // each texel's coverage by it.
    const uint32_t addR = tint.red * tint.alpha / 255;
    const uint32_t addG = tint.green * tint.alpha / 255;
    const uint32_t addB = tint.blue * tint.alpha / 255;
    const auto& T = gAddClampTable;

    WalkRotatedRows(bounds, area, srcRect, angle, x, y, centerX, centerY, [&](const RotatedRow& r) {
        const int64_t u = r.u, v = r.v, du = r.du, dv = r.dv;
        uint32_t* out = bits + static_cast<size_t>(r.y) * mWidth + r.left;
        for (int64_t i = r.first; i <= r.last; ++i) {
            const int64_t pu = u + i * du, pv = v + i * dv;
            // Each sample also reads the texel to the right and the row below, so those must be
            // readable for the whole run from first to last.
            const uint32_t* t0 = rows.Row(static_cast<int32_t>(pv >> 16)) + (pu >> 16);
            const uint32_t* t1 = t0 + rows.Pitch();
            const uint32_t texel[4] = {t0[0], t0[1], t1[0], t1[1]};
            // Forcing the fraction odd keeps it within 1 to 65535. A fraction of 0 on both axes
            // would make the first product 65536 * 65536, which wraps to 0 in 32 bits and would
            // lose the texel.
            const uint32_t fx = static_cast<uint32_t>(pu & 0xFFFE) + 1;
            const uint32_t fy = static_cast<uint32_t>(pv & 0xFFFE) + 1;
            const uint32_t weight[4] = {(0x10000 - fx) * (0x10000 - fy) >> 16,
                                        fx * (0x10000 - fy) >> 16, (0x10000 - fx) * fy >> 16,
                                        fx * fy >> 16};
            uint32_t K = 0, sr = 0, sg = 0, sb = 0;
            for (int k = 0; k < 4; ++k) {
                uint32_t cover = weight[k] * (texel[k] >> 24) >> 16;
                if (normal && !white) cover = cover * tint.alpha >> 8;
                K += cover;
                sr += cover * ((texel[k] >> 16) & 0xFF);
                sg += cover * ((texel[k] >> 8) & 0xFF);
                sb += cover * (texel[k] & 0xFF);
            }
            // Besides saving work, this keeps div above zero: K = 0 over a pixel with alpha 0
            // would give k2 = 256.
            if (K == 0) continue;
            const uint32_t d = out[i];
            const uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
            if (normal) {
                if (!white) {
                    sr = sr * (tint.red + 1) >> 8;
                    sg = sg * (tint.green + 1) >> 8;
                    sb = sb * (tint.blue + 1) >> 8;
                }
                // Truncation keeps K below 255 even for four opaque texels. Untinted they still
                // reach at least 251, so they are stored without mixing in the old pixel.
                if (K > 250) {
                    out[i] = 0xFF000000u | std::min(sr >> 8, 255u) << 16 |
                             std::min(sg >> 8, 255u) << 8 | std::min(sb >> 8, 255u);
                    continue;
                }
                const uint32_t da = d >> 24;
                const uint32_t q = 256 - K;
                const uint32_t k2 = (256 - da) * q >> 8;
                const uint32_t div = 256 - k2;
                // Dividing by div returns the colour to straight alpha. With K = 128 and a texel
                // channel of 200 over an empty pixel, sum is 25600 and div 128, giving 200 again
                // with alpha 127.
                auto mix = [&](uint32_t sum, uint32_t dc) {
                    return std::min(((sum & ~0xFFu) + ((dc * da) >> 8) * q) / div, 255u);
                };
                out[i] = (255 - k2) << 24 | mix(sr, dr) << 16 | mix(sg, dg) << 8 | mix(sb, db);
            } else {
                uint32_t ar = sr >> 8, ag = sg >> 8, ab = sb >> 8;
                if (!white) ar = ar * addR >> 8, ag = ag * addG >> 8, ab = ab * addB >> 8;
                // The destination's alpha is kept, and capping the addend at 255 limits the table
                // index to 510.
                out[i] = (d & 0xFF000000u) | uint32_t{T[dr + std::min(ar, 255u)]} << 16 |
                         uint32_t{T[dg + std::min(ag, 255u)]} << 8 | T[db + std::min(ab, 255u)];
            }
        }
    });
    MarkPixelsChanged();
}
