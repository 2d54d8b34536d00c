/*
 * Writes drawing calls into one byte stream instead of drawing them. Restart sets the target size
 * and the mode, and then each call appends an operation byte followed by its arguments in a fixed
 * order, while the memory pictures it uses are collected in mSources. In the limited mode only
 * FillRect and BlitTriangles are written; the other drawing calls go to Unrecorded(). With every
 * operation enabled the rest are written too, except spans with coverage and calls whose source is
 * not a memory picture.
 */
#include "graphics/display/DrawingRecorder.h"

#include <algorithm>
#include <cstring>

#include "graphics/display/ImageKinds.h"
#include "graphics/memory/MemoryImage.h"

namespace {

// Each value is the first byte of a record, and the byte-sized type keeps it at one byte when it
// is appended directly. Numbering runs from 1 for kFill to 26 for kTexturedTwo. Inserting an entry
// in the middle renumbers those after it, so whatever interprets the stream has to change with it.
enum Operation : uint8_t {
    kFill = 1,
    kTriangles,
    kPolygon,
    kOutline,
    kClear,
    kLine,
    kLineAA,
    kSpans,
    kBlit,
    kParts,
    kBlitAtFloat,
    kRotated,
    kStretched,
    kMatrix,
    kMirrored,
    kStretchedMirrored,
    kSecondTexture,
    kWrapped,
    kCentered,
    kCenteredWrapped,
    kTextured,
    kTransforms,
    kRestoreTransforms,
    kFill3D,
    kCenteredTwo,
    kTexturedTwo,
};

}  // namespace

// Forgets the previous recording and its pictures. mStartsOpaque goes back to false and becomes
// true only if the first operation is a fill that qualifies.
void DrawingRecorder::Restart(int32_t width, int32_t height, bool everyOperation) {
    mWidth = width;
    mHeight = height;
    mOperations.clear();
    mSources.clear();
    mComplete = true;
    mStartsOpaque = false;
    mEveryOperation = everyOperation;
}

// Copies the raw bytes of the value, so the argument's type decides the size in the stream: an
// int32_t takes 4 bytes and a double 8. Changing a parameter type therefore changes the format.
// Structures are appended field by field, because padding bytes could differ between equal values.
template <class T>
void DrawingRecorder::Append(const T& value) {
    AppendBytes(&value, sizeof value);
}

void DrawingRecorder::AppendBytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    mOperations.insert(mOperations.end(), bytes, bytes + size);
}

void DrawingRecorder::AppendRect(const IntRect& r) { Append(r.x), Append(r.y), Append(r.width), Append(r.height); }

// Returns false only for a source that is not a memory picture, after reporting it through
// Unrecorded(). No source at all is valid and is written as a null pointer with nothing after it.
bool DrawingRecorder::AppendSource(Image* source) {
    MemoryImage* picture = MemoryImageOf(source);
    if (source != nullptr && picture == nullptr) {
        Unrecorded();
        return false;
    }
    // The address itself is written, so it has meaning only while that picture exists in this
    // process.
    Append(picture);
    if (picture == nullptr) return true;
    // A picture used by several operations is listed once.
    if (std::find(mSources.begin(), mSources.end(), picture) == mSources.end()) mSources.push_back(picture);
    // The address alone would look the same after the picture's pixels changed, or when a new
    // picture took over the memory. The identity and the change count make the bytes differ in
    // those cases.
    if (mEveryOperation) Append(picture->Identity()), Append(picture->mBitsChangedCount);
    return true;
}

// Gate for the operations that the limited mode leaves out. On false nothing has been appended,
// and the caller must not add its arguments, since they would have no operation byte in front of
// them.
bool DrawingRecorder::Begin(uint8_t operation) {
    if (!mEveryOperation) {
        Unrecorded();
        return false;
    }
    Append(operation);
    return true;
}

// Does not go through Begin, so it is recorded in both modes.
void DrawingRecorder::FillRect(const IntRect& rect, const RgbaColor& color, int32_t drawMode) {
    // Must run before the first Append, while an empty stream still means that this is the first
    // operation. The flag needs a normal, fully opaque fill over the whole target: on 800x600 a
    // fill of (0, 0, 800, 600) with alpha 255 sets it, and one that is 799 wide does not.
    if (mOperations.empty())
        mStartsOpaque = drawMode == kDrawModeNormal && (color.ToArgb() >> 24) == 255 && rect.x <= 0 && rect.y <= 0 &&
                        rect.x + rect.width >= mWidth && rect.y + rect.height >= mHeight;
    Append(kFill);
    Append(rect.x), Append(rect.y), Append(rect.width), Append(rect.height);
    Append(color.ToArgb());
    Append(drawMode);
}

void DrawingRecorder::BlitTriangles(Image* source, const TriVertex* vertices, int32_t triangleCount,
                                    const IntRect& clip, const RgbaColor& color, int32_t drawMode, float x, float y,
                                    bool bilinear) {
    // What is drawn depends on the source's texels: only memory pictures are told apart by them.
    if (source != nullptr && MemoryImageOf(source) == nullptr) return Unrecorded();
    Append(kTriangles);
    AppendSource(source);
    Append(triangleCount);
    if (vertices != nullptr && triangleCount > 0)
        for (int32_t i = 0; i < 3 * triangleCount; ++i) {
            const TriVertex& v = vertices[i];
            Append(v.x), Append(v.y), Append(v.u), Append(v.v), Append(v.color);
        }
    Append(clip.x), Append(clip.y), Append(clip.width), Append(clip.height);
    Append(color.ToArgb());
    Append(drawMode);
    Append(x), Append(y);
    Append(bilinear);
}

// Returns true even when the call was not recorded, so the caller can't tell the two cases apart
// from the result.
bool DrawingRecorder::FillPolygon(const IntPoint* points, int32_t count, const IntRect* clip, const RgbaColor& color,
                                  int32_t drawMode, int32_t tx, int32_t ty, bool convex) {
    if (!Begin(kPolygon)) return true;
    Append(count);
    for (int32_t i = 0; points != nullptr && i < count; ++i) Append(points[i].x), Append(points[i].y);
    // The flag tells whether a rectangle follows. Without it, a call with no clip could not be
    // told from one whose next values happen to look like a clip.
    Append(clip != nullptr);
    if (clip != nullptr) AppendRect(*clip);
    Append(color.ToArgb()), Append(drawMode), Append(tx), Append(ty), Append(convex);
    return true;
}

// Has the same arguments as FillRect, but as an outline it never affects mStartsOpaque.
void DrawingRecorder::DrawRect(const IntRect& rect, const RgbaColor& color, int32_t drawMode) {
    if (!Begin(kOutline)) return;
    AppendRect(rect), Append(color.ToArgb()), Append(drawMode);
}

void DrawingRecorder::ClearRect(const IntRect& rect) {
    if (Begin(kClear)) AppendRect(rect);
}

void DrawingRecorder::DrawLine(double x1, double y1, double x2, double y2, const RgbaColor& color, int32_t drawMode) {
    if (!Begin(kLine)) return;
    Append(x1), Append(y1), Append(x2), Append(y2), Append(color.ToArgb()), Append(drawMode);
}

// The record is laid out exactly like that of DrawLine, so the operation byte alone separates the
// two. The coordinates keep full double precision.
void DrawingRecorder::DrawLineAA(double x1, double y1, double x2, double y2, const RgbaColor& color, int32_t drawMode) {
    if (!Begin(kLineAA)) return;
    Append(x1), Append(y1), Append(x2), Append(y2), Append(color.ToArgb()), Append(drawMode);
}

void DrawingRecorder::FillSpans(const Span* spans, int32_t count, const RgbaColor& color, int32_t drawMode) {
    if (!Begin(kSpans)) return;
    Append(count);
    // Spans are written with y ahead of x, followed by the length.
    for (int32_t i = 0; spans != nullptr && i < count; ++i) Append(spans[i].y), Append(spans[i].x), Append(spans[i].length);
    Append(color.ToArgb()), Append(drawMode);
}

// The coverage a target reads depends on how it clips the spans: never recorded.
void DrawingRecorder::FillSpansWithCoverage(const Span*, int32_t, const RgbaColor&, int32_t, const uint8_t*, int32_t,
                                            int32_t, int32_t, int32_t) {
    Unrecorded();
}

void DrawingRecorder::Blit(Image* source, int32_t x, int32_t y, const IntRect& srcRect, const RgbaColor& color,
                           int32_t drawMode) {
    // Begin comes first because the operation byte has to lead the record. If the source is then
    // refused, the record ends there without its arguments, and AppendSource has already called
    // Unrecorded().
    if (!Begin(kBlit) || !AppendSource(source)) return;
    Append(x), Append(y), AppendRect(srcRect), Append(color.ToArgb()), Append(drawMode);
}

// The source is written once for the whole batch, then the count, then a position and source
// rectangle for each part.
void DrawingRecorder::BlitParts(Image* source, const BlitPart* parts, int32_t count, const RgbaColor& color,
                                int32_t drawMode) {
    if (!Begin(kParts) || !AppendSource(source)) return;
    Append(count);
    for (int32_t i = 0; parts != nullptr && i < count; ++i) Append(parts[i].x), Append(parts[i].y), AppendRect(parts[i].src);
    Append(color.ToArgb()), Append(drawMode);
}

void DrawingRecorder::BlitAtFloat(Image* source, float x, float y, const IntRect& srcRect, const IntRect& clip,
                                  const RgbaColor& color, int32_t drawMode) {
    if (!Begin(kBlitAtFloat) || !AppendSource(source)) return;
    Append(x), Append(y), AppendRect(srcRect), AppendRect(clip), Append(color.ToArgb()), Append(drawMode);
}

void DrawingRecorder::BlitRotated(Image* source, float x, float y, const IntRect& srcRect, const IntRect& clip,
                                  const RgbaColor& color, int32_t drawMode, double angle, float centerX, float centerY) {
    if (!Begin(kRotated) || !AppendSource(source)) return;
    Append(x), Append(y), AppendRect(srcRect), AppendRect(clip), Append(color.ToArgb()), Append(drawMode);
    // The angle is a double and takes 8 bytes, while the centre coordinates are floats of 4 bytes
    // each.
    Append(angle), Append(centerX), Append(centerY);
}

void DrawingRecorder::BlitStretched(Image* source, const IntRect& destRect, const IntRect& srcRect,
                                    const IntRect& clip, const RgbaColor& color, int32_t drawMode, bool fast) {
    if (!Begin(kStretched) || !AppendSource(source)) return;
    AppendRect(destRect), AppendRect(srcRect), AppendRect(clip), Append(color.ToArgb()), Append(drawMode), Append(fast);
}

void DrawingRecorder::BlitMatrix(Image* source, float x, float y, const Matrix3& matrix, const IntRect& clip,
                                 const RgbaColor& color, int32_t drawMode, const IntRect& srcRect, bool bilinear) {
    if (!Begin(kMatrix) || !AppendSource(source)) return;
    Append(x), Append(y);
    // The nine elements go in row by row as floats, 36 bytes in total, which does not depend on
    // how Matrix3 arranges its members.
    for (float m : {matrix.m00, matrix.m01, matrix.m02, matrix.m10, matrix.m11, matrix.m12, matrix.m20, matrix.m21,
                    matrix.m22})
        Append(m);
    AppendRect(clip), Append(color.ToArgb()), Append(drawMode), AppendRect(srcRect), Append(bilinear);
}

void DrawingRecorder::BlitMirrored(Image* source, int32_t x, int32_t y, const IntRect& srcRect, const RgbaColor& color,
                                   int32_t drawMode) {
    if (!Begin(kMirrored) || !AppendSource(source)) return;
    Append(x), Append(y), AppendRect(srcRect), Append(color.ToArgb()), Append(drawMode);
}

// Keeps the argument order of BlitStretched; the mirroring is expressed by the operation byte
// alone.
void DrawingRecorder::BlitStretchedMirrored(Image* source, const IntRect& destRect, const IntRect& srcRect,
                                            const IntRect& clip, const RgbaColor& color, int32_t drawMode, bool fast) {
    if (!Begin(kStretchedMirrored) || !AppendSource(source)) return;
    AppendRect(destRect), AppendRect(srcRect), AppendRect(clip), Append(color.ToArgb()), Append(drawMode), Append(fast);
}

void DrawingRecorder::BlitWithSecondTexture(Image* source, Image* second, float x, float y, const IntRect& srcRect,
                                            const RgbaColor& color, int32_t drawMode, float uMin, float vMin,
                                            float uMax, float vMax, int32_t combineMode) {
    // The order of the tests fixes the order in the stream: the first picture, then the second. A
    // refusal of the second comes after the first has been written and listed.
    if (!Begin(kSecondTexture) || !AppendSource(source) || !AppendSource(second)) return;
    Append(x), Append(y), AppendRect(srcRect), Append(color.ToArgb()), Append(drawMode);
    Append(uMin), Append(vMin), Append(uMax), Append(vMax), Append(combineMode);
}

// Takes a destination size in place of a source rectangle, since the part of the picture to use is
// given by the texture coordinates.
void DrawingRecorder::BlitUVWrapped(Image* source, float x, float y, float width, float height,
                                    const RgbaColor& color, int32_t drawMode, float uMin, float vMin, float uMax,
                                    float vMax) {
    if (!Begin(kWrapped) || !AppendSource(source)) return;
    Append(x), Append(y), Append(width), Append(height), Append(color.ToArgb()), Append(drawMode);
    Append(uMin), Append(vMin), Append(uMax), Append(vMax);
}

namespace {

// Shared by the calls that take Vertex3D. As a free function it can't reach the recorder's private
// Append, so it receives a callable. The callers pass a generic lambda, which keeps the type of
// each value and with it the number of bytes written.
template <class Recorder>
void AppendVertices(Recorder&& append, const Vertex3D* vertices, int32_t triangleCount) {
    append(triangleCount);
    for (int32_t i = 0; vertices != nullptr && i < 3 * triangleCount; ++i) {
        const Vertex3D& v = vertices[i];
        // Seven floats per vertex, position and two pairs of texture coordinates, then the colour.
        // The second pair is written even for calls with a single texture, so 2 triangles always
        // give 42 floats and 6 colours.
        for (float f : {v.x, v.y, v.z, v.u, v.v, v.u2, v.v2}) append(f);
        append(v.color);
    }
}

}  // namespace

void DrawingRecorder::DrawTrianglesCentered(Image* source, const Vertex3D* vertices, int32_t triangleCount,
                                            const IntRect& clip, const RgbaColor& color, int32_t drawMode, float tx,
                                            float ty, bool bilinear) {
    if (!Begin(kCentered) || !AppendSource(source)) return;
    AppendVertices([this](auto v) { Append(v); }, vertices, triangleCount);
    AppendRect(clip), Append(color.ToArgb()), Append(drawMode), Append(tx), Append(ty), Append(bilinear);
}

// Differs from DrawTrianglesCentered in its operation byte only.
void DrawingRecorder::DrawTrianglesCenteredWrapped(Image* source, const Vertex3D* vertices, int32_t triangleCount,
                                                   const IntRect& clip, const RgbaColor& color, int32_t drawMode,
                                                   float tx, float ty, bool bilinear) {
    if (!Begin(kCenteredWrapped) || !AppendSource(source)) return;
    AppendVertices([this](auto v) { Append(v); }, vertices, triangleCount);
    AppendRect(clip), Append(color.ToArgb()), Append(drawMode), Append(tx), Append(ty), Append(bilinear);
}

// Takes no clip rectangle, so its record goes from the vertices directly to the colour.
void DrawingRecorder::DrawTexturedTriangles(Image* source, const Vertex3D* vertices, int32_t triangleCount,
                                            const RgbaColor& color, int32_t drawMode, float x, float y) {
    if (!Begin(kTextured) || !AppendSource(source)) return;
    AppendVertices([this](auto v) { Append(v); }, vertices, triangleCount);
    Append(color.ToArgb()), Append(drawMode), Append(x), Append(y);
}

// Each matrix is preceded by a flag, so a missing one costs a single byte and is not mistaken for
// a matrix of zeros. With all three given, the record holds 3 flags and 48 floats. The result is
// true whether or not the call was recorded.
bool DrawingRecorder::SetTransforms3D(const float* world, const float* view, const float* projection) {
    if (!Begin(kTransforms)) return true;
    for (const float* m : {world, view, projection}) {
        Append(m != nullptr);
        for (int i = 0; m != nullptr && i < 16; ++i) Append(m[i]);
    }
    return true;
}

// The operation byte is the entire record, so the result of Begin is not needed.
void DrawingRecorder::RestoreTransforms3D() { Begin(kRestoreTransforms); }

// Uses its own operation and does not touch mStartsOpaque, even when it covers the whole target.
// Like FillPolygon it returns true in either case.
bool DrawingRecorder::FillRect3D(const IntRect& rect, const RgbaColor& color, int32_t drawMode) {
    if (Begin(kFill3D)) AppendRect(rect), Append(color.ToArgb()), Append(drawMode);
    return true;
}

// The second picture is written directly after the first, although it comes later in the parameter
// list. Both are thus checked before any vertices are appended.
void DrawingRecorder::DrawTrianglesCenteredTwoTextures(Image* source, const Vertex3D* vertices, int32_t triangleCount,
                                                       const IntRect& clip, const RgbaColor& color, int32_t drawMode,
                                                       Image* second, float tx, float ty, bool bilinear) {
    if (!Begin(kCenteredTwo) || !AppendSource(source) || !AppendSource(second)) return;
    AppendVertices([this](auto v) { Append(v); }, vertices, triangleCount);
    AppendRect(clip), Append(color.ToArgb()), Append(drawMode), Append(tx), Append(ty), Append(bilinear);
}

// Writes both pictures ahead of the vertices too, and like its single-texture counterpart has no
// clip.
void DrawingRecorder::DrawTexturedTrianglesTwoTextures(Image* source, const Vertex3D* vertices, int32_t triangleCount,
                                                       const RgbaColor& color, int32_t drawMode, Image* second,
                                                       float x, float y) {
    if (!Begin(kTexturedTwo) || !AppendSource(source) || !AppendSource(second)) return;
    AppendVertices([this](auto v) { Append(v); }, vertices, triangleCount);
    Append(color.ToArgb()), Append(drawMode), Append(x), Append(y);
}
