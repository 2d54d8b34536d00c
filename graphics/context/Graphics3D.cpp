/*
 * Turns quads into lists of two triangles and passes them to the target image with the context's
 * clip, tint, draw mode, translation and filtering. The calls that take plain points reorder the
 * corners into strip order and work out texture coordinates, then go through the plain, the
 * wrapped or the two-texture quad call. The 3D transforms bypass all this and go straight to the
 * target.
 */
#include "graphics/context/Graphics.h"
#include "graphics/context/Image.h"

namespace {

// Indexes the QuadPoint arrays, which go round the quad; the Vertex3D arrays built below are in
// strip order instead.
enum Corner { kTopLeft = 0, kTopRight = 1, kBottomRight = 2, kBottomLeft = 3 };

// A vertex at a quad point, y negated (the 3D space grows upwards), z 1, drawing colour.
Vertex3D QuadVertex(const QuadPoint& p, float u, float v) {
    Vertex3D vertex;
    vertex.x = p.x;
    vertex.y = -p.y;
    vertex.z = 1;
    vertex.u = u;
    vertex.v = v;
    return vertex;
}

QuadPoint Lerp(const QuadPoint& a, const QuadPoint& b, float f) {
    // f is not clamped: from 10 to 30, 0.25 gives 15, while values outside 0 to 1 land beyond the
    // ends.
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

// The quad's two triangles as the renderer's triangle list takes them: the corners come in
// strip order (bottom-left, top-left, bottom-right, top-right), three vertices per triangle.
struct QuadTriangles {
    Vertex3D v[6];
    // The triangles share the edge q[1] to q[2]; starting the second with q[2], q[1] gives it the
    // same winding as the first.
    explicit QuadTriangles(const Vertex3D q[4]) : v{q[0], q[1], q[2], q[2], q[1], q[3]} {}
};

}  // namespace

void Graphics::DrawQuad3D(Image* image, const Vertex3D vertices[4]) {
    const QuadTriangles list(vertices);
    mDestImage->DrawTrianglesCentered(image, list.v, 2, mClipRect, ImageTint(), mDrawMode,
                                      mTransX, mTransY, mBilinear);
}

void Graphics::DrawQuad3DWrapped(Image* image, const Vertex3D vertices[4]) {
    const QuadTriangles list(vertices);
    mDestImage->DrawTrianglesCenteredWrapped(image, list.v, 2, mClipRect, ImageTint(),
                                             mDrawMode, mTransX, mTransY, mBilinear);
}

void Graphics::DrawQuad3DTwoTextures(Image* image, const Vertex3D vertices[4], Image* second) {
    const QuadTriangles list(vertices);
    mDestImage->DrawTrianglesCenteredTwoTextures(image, list.v, 2, mClipRect, ImageTint(),
                                                 mDrawMode, second, mTransX, mTransY, mBilinear);
}

void Graphics::DrawImageQuadFraction(Image* image, const QuadPoint quad[4], float fraction) {
    // The right corners and their u shrink by the same fraction, so the image is cut off and not
    // squeezed: 0.25 draws the left quarter of the image on the left quarter of the quad.
    const Vertex3D v[4] = {
        QuadVertex(quad[kBottomLeft], 0, 1),
        QuadVertex(quad[kTopLeft], 0, 0),
        QuadVertex(Lerp(quad[kBottomLeft], quad[kBottomRight], fraction), fraction, 1),
        QuadVertex(Lerp(quad[kTopLeft], quad[kTopRight], fraction), fraction, 0),
    };
    DrawQuad3D(image, v);
}

void Graphics::DrawImageCellQuad(Image* image, const QuadPoint quad[4], int32_t column,
                                 int32_t row) {
    // The counts are divisors below, so a grid without columns or rows draws nothing. The column
    // and row themselves are not checked against the grid.
    if (image == nullptr || image->mNumCols <= 0 || image->mNumRows <= 0) return;
    // With 4 columns, column 2 spans u from 0.25 to 0.5; rows divide v in the same way.
    const float u0 = static_cast<float>(column - 1) / image->mNumCols;
    const float u1 = static_cast<float>(column) / image->mNumCols;
    const float v0 = static_cast<float>(row - 1) / image->mNumRows;
    const float v1 = static_cast<float>(row) / image->mNumRows;
    const Vertex3D v[4] = {QuadVertex(quad[kBottomLeft], u0, v1), QuadVertex(quad[kTopLeft], u0, v0),
                           QuadVertex(quad[kBottomRight], u1, v1), QuadVertex(quad[kTopRight], u1, v0)};
    DrawQuad3D(image, v);
}

void Graphics::DrawImageQuadTwoTextures(Image* image, Image* second, const QuadPoint quad[4],
                                        float secondLeft, float secondTop, float secondRight,
                                        float secondBottom) {
    Vertex3D v[4] = {QuadVertex(quad[kBottomLeft], 0, 1), QuadVertex(quad[kTopLeft], 0, 0),
                     QuadVertex(quad[kBottomRight], 1, 1), QuadVertex(quad[kTopRight], 1, 0)};
    // The rows must stay in the corner order of v, as the loop pairs them by index.
    const float second2[4][2] = {{secondLeft, secondBottom},
                                 {secondLeft, secondTop},
                                 {secondRight, secondBottom},
                                 {secondRight, secondTop}};
    for (int k = 0; k < 4; ++k) v[k].u2 = second2[k][0], v[k].v2 = second2[k][1];
    DrawQuad3DTwoTextures(image, v, second);
}

void Graphics::DrawImageQuadScrolled(Image* image, const QuadPoint quad[4], float uOffset,
                                     float vOffset) {
    // An offset of 0.25 makes u run from 0.25 to 1.25. Coordinates past 1 are why this goes
    // through the wrapped quad call.
    const Vertex3D v[4] = {QuadVertex(quad[kBottomLeft], uOffset, vOffset + 1),
                           QuadVertex(quad[kTopLeft], uOffset, vOffset),
                           QuadVertex(quad[kBottomRight], uOffset + 1, vOffset + 1),
                           QuadVertex(quad[kTopRight], uOffset + 1, vOffset)};
    DrawQuad3DWrapped(image, v);
}

void Graphics::SetTransforms3D(const float* world, const float* view, const float* projection) {
    // The matrices are handed to the target and not kept in the context's state, so PopState does
    // not bring earlier ones back; RestoreTransforms3D is the call for that.
    mDestImage->SetTransforms3D(world, view, projection);
}

void Graphics::RestoreTransforms3D() { mDestImage->RestoreTransforms3D(); }
