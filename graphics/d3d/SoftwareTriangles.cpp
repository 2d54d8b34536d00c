/*
 * Draws a matrix-transformed picture or a list of triangles on the CPU by turning both into
 * TriVertex strips for RasterizeTriangleStrip. The two MemoryImage methods check source and
 * target, cut the clip to the target's own bounds and choose a pixel format, then hand their bits
 * to the free functions, which work on plain destination pixels. Once the pixels are written, the
 * methods call MarkPixelsChanged, so that copies made from the old pixels are not taken for
 * current.
 */
#include "graphics/d3d/SoftwareTriangles.h"

#include "graphics/memory/MemoryImage.h"
#include "raster/TriangleStrip.h"

void BlitMatrixSoftware(const IntRect& srcRect, MemoryImage* source, float x, float y,
                        const Matrix3& matrix, const IntRect& clip, const RgbaColor& color,
                        void* destBits, int32_t destPitch, uint32_t destFormat, bool bilinear) {
    if (source == nullptr || destBits == nullptr || source->mWidth <= 0 || source->mHeight <= 0)
        return;
    const float hw = srcRect.width / 2.0f;
    const float hh = srcRect.height / 2.0f;
    const float sw = static_cast<float>(source->mWidth);
    const float sh = static_cast<float>(source->mHeight);
    // Texture coordinates are fractions of the whole source, not of srcRect: in a source 64 wide,
    // a rectangle at x = 16 with width 32 runs from u = 0.25 to 0.75, while its corners lie at -16
    // and +16.
    const float uL = srcRect.x / sw, uR = (srcRect.x + srcRect.width) / sw;
    const float vT = srcRect.y / sh, vB = (srcRect.y + srcRect.height) / sh;
    TriVertex v[4] = {{-hw, -hh, uL, vT, 0xFFFFFFFF},
                      {+hw, -hh, uR, vT, 0xFFFFFFFF},
                      {-hw, +hh, uL, vB, 0xFFFFFFFF},
                      {+hw, +hh, uR, vB, 0xFFFFFFFF}};
    for (TriVertex& p : v) {
        // The third component of 1 lets the matrix's translation act on the corner. The half pixel
        // comes off after the transform, so rotation and scale do not change it.
        const Matrix3::Vector t = matrix.TransformVector(p.x, p.y, 1);
        p.x = t.x + x - 0.5f;
        p.y = t.y + y - 0.5f;
    }
    RasterizeTriangleStrip(clip, color, v, 4, source, destBits, destPitch, destFormat, bilinear,
                           false);
}

void BlitTrianglesSoftware(MemoryImage* source, int32_t triangleCount, const TriVertex* vertices,
                           const IntRect& clip, const RgbaColor& color, void* destBits,
                           int32_t destPitch, uint32_t destFormat, float x, float y,
                           bool bilinear) {
    if (destBits == nullptr || vertices == nullptr) return;
    const bool textured = source != nullptr;
    for (int32_t t = 0; t < triangleCount; ++t) {
        TriVertex v[3];
        // An untextured triangle always uses its vertex colours; a textured one does so once any
        // of its three colours is non-zero.
        bool vertexColors = !textured;
        for (int k = 0; k < 3; ++k) {
            v[k] = vertices[t * 3 + k];
            v[k].x += x;
            v[k].y += y;
            vertexColors = vertexColors || v[k].color != 0;
            if (!textured && v[k].color == 0) v[k].color = color.ToArgb();
        }
        // Untextured, the draw colour is already in the vertices.
        RasterizeTriangleStrip(clip, textured ? color : gWhiteColor, v, 3, source, destBits,
                               destPitch, destFormat, bilinear, vertexColors);
    }
}

namespace {

uint32_t MemoryImageFormat(const MemoryImage& image) {
    return image.Forced && !image.HasAlpha && !image.HasTrans ? kDestFormat888 : kDestFormat8888;
}

}  // namespace

void MemoryImage::BlitMatrix(Image* source, float x, float y, const Matrix3& matrix,
                             const IntRect& clip, const RgbaColor& color, int32_t,
                             const IntRect& srcRect, bool bilinear) {
    auto* src = dynamic_cast<MemoryImage*>(source);
    // A source without pixels (or a store that cannot be made) draws nothing.
    if (src == nullptr || src->mWidth <= 0 || src->mHeight <= 0 || src->GetBits() == nullptr) return;
    uint32_t* bits = GetBits();
    // The rasterizer writes through a raw pointer, so the clip is first cut to the image: a clip
    // from -10 to 50 on an image 40 wide becomes 0 to 40.
    const IntRect area = clip.Intersection(IntRect(0, 0, mWidth, mHeight));
    if (bits == nullptr || area.width <= 0 || area.height <= 0) return;
    BlitMatrixSoftware(srcRect, src, x, y, matrix, area, color, bits, mWidth * 4,
                       MemoryImageFormat(*this), bilinear);
    MarkPixelsChanged();
}

void MemoryImage::BlitTriangles(Image* source, const TriVertex* vertices, int32_t triangleCount,
                                const IntRect& clip, const RgbaColor& color, int32_t, float x,
                                float y, bool bilinear) {
    // A memory image without pixels draws nothing; anything else that is no memory image
    // leaves the triangles untextured.
    auto* src = dynamic_cast<MemoryImage*>(source);
    if (src != nullptr && (src->mWidth <= 0 || src->mHeight <= 0 || src->GetBits() == nullptr)) return;
    uint32_t* bits = GetBits();
    const IntRect area = clip.Intersection(IntRect(0, 0, mWidth, mHeight));
    if (bits == nullptr || area.width <= 0 || area.height <= 0) return;
    BlitTrianglesSoftware(src, triangleCount, vertices, area, color, bits, mWidth * 4,
                          MemoryImageFormat(*this), x, y, bilinear);
    MarkPixelsChanged();
}
