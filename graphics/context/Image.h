#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/Rect.h"
#include "base/RgbaColor.h"
#include "graphics/context/ImageAnimation.h"
#include "graphics/context/Matrix3.h"
#include "graphics/d3d/Vertex3D.h"
#include "raster/TriVertex.h"

struct IntPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// One horizontal run of pixels to fill.
struct Span {
    int32_t y = 0;
    int32_t x = 0;
    int32_t length = 0;
};

// Draw modes of the drawing operations (Direct3D targets know more).
enum : int32_t { kDrawModeNormal = 0, kDrawModeAdditive = 1 };

// Base of every picture: size, cel grid, optional animation record, and the drawing operations
// through which a drawing context draws onto the image. The defaults draw nothing; the image
// classes that own pixels override them.
// One part of a source picture for BlitParts: its rectangle, drawn with its top-left at x, y.
struct BlitPart {
    int32_t x = 0, y = 0;
    IntRect src;
};

class Image {
public:
    std::string mName;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mNumRows = 1;
    int32_t mNumCols = 1;
    std::unique_ptr<ImageAnimation> mAnimation;

    Image() = default;
    // Copies size, cel grid and animation; the name starts empty.
    Image(const Image& other);
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    int32_t GetCellWidth() const { return mNumCols != 0 ? mWidth / mNumCols : 0; }
    int32_t GetCellHeight() const { return mNumRows != 0 ? mHeight / mNumRows : 0; }
    IntRect GetCellRect(int32_t column, int32_t row) const;
    // Takes the other image's cel grid and a copy of its animation; size and pixels stay.
    void CopyAttributes(const Image& other);

    // Filled polygons exist only on the Direct3D path.
    virtual bool FillPolygon(const IntPoint* points, int32_t count, const IntRect* clip,
                             const RgbaColor& color, int32_t drawMode, int32_t tx, int32_t ty,
                             bool convex);
    virtual void FillRect(const IntRect& rect, const RgbaColor& color, int32_t drawMode);
    // Outline of (width + 1) x (height + 1) pixels as four fills.
    virtual void DrawRect(const IntRect& rect, const RgbaColor& color, int32_t drawMode);
    virtual void ClearRect(const IntRect& rect);
    virtual void DrawLine(double x1, double y1, double x2, double y2, const RgbaColor& color,
                          int32_t drawMode);
    virtual void DrawLineAA(double x1, double y1, double x2, double y2, const RgbaColor& color,
                            int32_t drawMode);
    virtual void FillSpans(const Span* spans, int32_t count, const RgbaColor& color,
                           int32_t drawMode);
    virtual void FillSpansWithCoverage(const Span* spans, int32_t count, const RgbaColor& color,
                                       int32_t drawMode, const uint8_t* coverage,
                                       int32_t coverageX, int32_t coverageY,
                                       int32_t coveragePitch, int32_t unused);
    virtual void Blit(Image* source, int32_t x, int32_t y, const IntRect& srcRect,
                      const RgbaColor& color, int32_t drawMode);
    // Blit of each part in turn, all with one colour and mode (a run of glyphs); a target may
    // draw them in one go.
    virtual void BlitParts(Image* source, const BlitPart* parts, int32_t count, const RgbaColor& color,
                           int32_t drawMode);
    virtual void BlitAtFloat(Image* source, float x, float y, const IntRect& srcRect,
                             const IntRect& clip, const RgbaColor& color, int32_t drawMode);
    virtual void BlitRotated(Image* source, float x, float y, const IntRect& srcRect,
                             const IntRect& clip, const RgbaColor& color, int32_t drawMode,
                             double angle, float centerX, float centerY);
    virtual void BlitStretched(Image* source, const IntRect& destRect, const IntRect& srcRect,
                               const IntRect& clip, const RgbaColor& color, int32_t drawMode,
                               bool fast);
    virtual void BlitMatrix(Image* source, float x, float y, const Matrix3& matrix,
                            const IntRect& clip, const RgbaColor& color, int32_t drawMode,
                            const IntRect& srcRect, bool bilinear);
    // `vertices` holds three vertices per triangle.
    virtual void BlitTriangles(Image* source, const TriVertex* vertices, int32_t triangleCount,
                               const IntRect& clip, const RgbaColor& color, int32_t drawMode,
                               float x, float y, bool bilinear);
    virtual void BlitMirrored(Image* source, int32_t x, int32_t y, const IntRect& srcRect,
                              const RgbaColor& color, int32_t drawMode);
    virtual void BlitStretchedMirrored(Image* source, const IntRect& destRect,
                                       const IntRect& srcRect, const IntRect& clip,
                                       const RgbaColor& color, int32_t drawMode, bool fast);

    // Operations that only a target drawn through Direct3D implements.
    virtual void BlitWithSecondTexture(Image* source, Image* second, float x, float y,
                                       const IntRect& srcRect, const RgbaColor& color,
                                       int32_t drawMode, float uMin, float vMin, float uMax,
                                       float vMax, int32_t combineMode);
    virtual void BlitUVWrapped(Image* source, float x, float y, float width, float height,
                               const RgbaColor& color, int32_t drawMode, float uMin, float vMin,
                               float uMax, float vMax);
    virtual void DrawTrianglesCentered(Image* source, const Vertex3D* vertices,
                                       int32_t triangleCount, const IntRect& clip,
                                       const RgbaColor& color, int32_t drawMode, float tx,
                                       float ty, bool bilinear);
    virtual void DrawTrianglesCenteredWrapped(Image* source, const Vertex3D* vertices,
                                              int32_t triangleCount, const IntRect& clip,
                                              const RgbaColor& color, int32_t drawMode, float tx,
                                              float ty, bool bilinear);
    virtual void DrawTexturedTriangles(Image* source, const Vertex3D* vertices,
                                       int32_t triangleCount, const RgbaColor& color,
                                       int32_t drawMode, float x, float y);
    // Each matrix is sixteen floats in rows of four.
    virtual bool SetTransforms3D(const float* world, const float* view, const float* projection);
    virtual void RestoreTransforms3D();
    virtual bool FillRect3D(const IntRect& rect, const RgbaColor& color, int32_t drawMode);
    virtual void DrawTrianglesCenteredTwoTextures(Image* source, const Vertex3D* vertices,
                                                  int32_t triangleCount, const IntRect& clip,
                                                  const RgbaColor& color, int32_t drawMode,
                                                  Image* second, float tx, float ty,
                                                  bool bilinear);
    virtual void DrawTexturedTrianglesTwoTextures(Image* source, const Vertex3D* vertices,
                                                  int32_t triangleCount, const RgbaColor& color,
                                                  int32_t drawMode, Image* second, float x,
                                                  float y);
};
