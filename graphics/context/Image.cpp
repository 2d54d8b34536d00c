/*
 * Supplies the cel grid arithmetic, the copying of image attributes and the fallback behaviour of
 * the drawing operations. Most fallbacks ignore their arguments, and those with a bool result
 * return false. Outlines, spans and part lists are instead broken down into virtual FillRect or
 * Blit calls, so a subclass that overrides just those two gets working versions of them. No pixels
 * are held here; a subclass has to bring and copy its own.
 */
#include "graphics/context/Image.h"

// The animation record has a single owner, so the copy gets its own duplicate, or null if there is
// none. Changing one image's record leaves the other's alone.
Image::Image(const Image& other)
    : mWidth(other.mWidth),
      mHeight(other.mHeight),
      mNumRows(other.mNumRows),
      mNumCols(other.mNumCols),
      mAnimation(other.mAnimation ? std::make_unique<ImageAnimation>(*other.mAnimation) : nullptr) {}

Image::~Image() = default;

// A 128 x 64 image with 4 columns and 2 rows has 32 x 32 cells, so column 3, row 1 starts at (96,
// 32). Division rounds down: at width 130 the last 2 pixel columns belong to no cell. Indices are
// not checked against the grid.
IntRect Image::GetCellRect(int32_t column, int32_t row) const {
    const int32_t w = GetCellWidth();
    const int32_t h = GetCellHeight();
    return IntRect(column * w, row * h, w, h);
}

// Cell size follows from this image's own dimensions, so a grid of 4 columns taken over by a 64
// pixel wide image gives cells 16 wide, whatever they measured in the other.
void Image::CopyAttributes(const Image& other) {
    mNumRows = other.mNumRows;
    mNumCols = other.mNumCols;
    mAnimation = other.mAnimation ? std::make_unique<ImageAnimation>(*other.mAnimation) : nullptr;
}

// The false result tells the caller that nothing was filled.
bool Image::FillPolygon(const IntPoint*, int32_t, const IntRect*, const RgbaColor&, int32_t,
                        int32_t, int32_t, bool) {
    return false;
}

void Image::FillRect(const IntRect&, const RgbaColor&, int32_t) {}

// The sides start one pixel below the top edge and stop above the bottom one, so no corner is
// blended twice. For (10, 10, 5, 3) the edges are rows 10 and 13, six pixels wide, and the sides
// are columns 10 and 15, rows 11 and 12.
void Image::DrawRect(const IntRect& r, const RgbaColor& color, int32_t drawMode) {
    FillRect(IntRect(r.x, r.y, r.width + 1, 1), color, drawMode);
    FillRect(IntRect(r.x, r.y + r.height, r.width + 1, 1), color, drawMode);
    FillRect(IntRect(r.x, r.y + 1, 1, r.height - 1), color, drawMode);
    FillRect(IntRect(r.x + r.width, r.y + 1, 1, r.height - 1), color, drawMode);
}

void Image::ClearRect(const IntRect&) {}
void Image::DrawLine(double, double, double, double, const RgbaColor&, int32_t) {}
void Image::DrawLineAA(double, double, double, double, const RgbaColor&, int32_t) {}

// Each span becomes a fill one pixel high; a count of zero or less draws nothing.
void Image::FillSpans(const Span* spans, int32_t count, const RgbaColor& color, int32_t drawMode) {
    for (int32_t i = 0; i < count; ++i)
        FillRect(IntRect(spans[i].x, spans[i].y, spans[i].length, 1), color, drawMode);
}

void Image::FillSpansWithCoverage(const Span*, int32_t, const RgbaColor&, int32_t, const uint8_t*,
                                  int32_t, int32_t, int32_t, int32_t) {}
void Image::Blit(Image*, int32_t, int32_t, const IntRect&, const RgbaColor&, int32_t) {}
// Parts go out in array order, so where they overlap the later one is drawn over the earlier. An
// override that batches them should keep that order.
void Image::BlitParts(Image* source, const BlitPart* parts, int32_t count, const RgbaColor& color,
                      int32_t drawMode) {
    for (int32_t i = 0; i < count; ++i) Blit(source, parts[i].x, parts[i].y, parts[i].src, color, drawMode);
}
void Image::BlitAtFloat(Image*, float, float, const IntRect&, const IntRect&, const RgbaColor&,
                        int32_t) {}
void Image::BlitRotated(Image*, float, float, const IntRect&, const IntRect&, const RgbaColor&,
                        int32_t, double, float, float) {}
void Image::BlitStretched(Image*, const IntRect&, const IntRect&, const IntRect&,
                          const RgbaColor&, int32_t, bool) {}
void Image::BlitMatrix(Image*, float, float, const Matrix3&, const IntRect&, const RgbaColor&,
                       int32_t, const IntRect&, bool) {}
void Image::BlitTriangles(Image*, const TriVertex*, int32_t, const IntRect&, const RgbaColor&,
                          int32_t, float, float, bool) {}
void Image::BlitMirrored(Image*, int32_t, int32_t, const IntRect&, const RgbaColor&, int32_t) {}
void Image::BlitStretchedMirrored(Image*, const IntRect&, const IntRect&, const IntRect&,
                                  const RgbaColor&, int32_t, bool) {}
void Image::BlitWithSecondTexture(Image*, Image*, float, float, const IntRect&, const RgbaColor&,
                                  int32_t, float, float, float, float, int32_t) {}
void Image::BlitUVWrapped(Image*, float, float, float, float, const RgbaColor&, int32_t, float,
                          float, float, float) {}
void Image::DrawTrianglesCentered(Image*, const Vertex3D*, int32_t, const IntRect&,
                                  const RgbaColor&, int32_t, float, float, bool) {}
void Image::DrawTrianglesCenteredWrapped(Image*, const Vertex3D*, int32_t, const IntRect&,
                                         const RgbaColor&, int32_t, float, float, bool) {}
void Image::DrawTexturedTriangles(Image*, const Vertex3D*, int32_t, const RgbaColor&, int32_t,
                                  float, float) {}
// False reports that no matrices were taken over, which is why the restore below has nothing to
// undo.
bool Image::SetTransforms3D(const float*, const float*, const float*) { return false; }
void Image::RestoreTransforms3D() {}
bool Image::FillRect3D(const IntRect&, const RgbaColor&, int32_t) { return false; }
void Image::DrawTrianglesCenteredTwoTextures(Image*, const Vertex3D*, int32_t, const IntRect&,
                                             const RgbaColor&, int32_t, Image*, float, float,
                                             bool) {}
void Image::DrawTexturedTrianglesTwoTextures(Image*, const Vertex3D*, int32_t, const RgbaColor&,
                                             int32_t, Image*, float, float) {}
