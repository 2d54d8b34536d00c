#include "graphics/display/DrawingRecorder.h"

#include <algorithm>
#include <cstring>

#include "graphics/display/ImageKinds.h"
#include "graphics/memory/MemoryImage.h"

namespace {

enum Operation : uint8_t { kFill = 1, kTriangles = 2 };

}  // namespace

void DrawingRecorder::Restart(int32_t width, int32_t height) {
    mWidth = width;
    mHeight = height;
    mOperations.clear();
    mSources.clear();
    mComplete = true;
    mStartsOpaque = false;
}

template <class T>
void DrawingRecorder::Append(const T& value) {
    AppendBytes(&value, sizeof value);
}

void DrawingRecorder::AppendBytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    mOperations.insert(mOperations.end(), bytes, bytes + size);
}

void DrawingRecorder::FillRect(const IntRect& rect, const RgbaColor& color, int32_t drawMode) {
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
    MemoryImage* picture = MemoryImageOf(source);
    if (source != nullptr && picture == nullptr) return Unrecorded();
    Append(kTriangles);
    Append(picture);
    if (picture != nullptr && std::find(mSources.begin(), mSources.end(), picture) == mSources.end())
        mSources.push_back(picture);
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

bool DrawingRecorder::FillPolygon(const IntPoint*, int32_t, const IntRect*, const RgbaColor&, int32_t, int32_t,
                                  int32_t, bool) {
    Unrecorded();
    return true;
}
void DrawingRecorder::DrawRect(const IntRect&, const RgbaColor&, int32_t) { Unrecorded(); }
void DrawingRecorder::ClearRect(const IntRect&) { Unrecorded(); }
void DrawingRecorder::DrawLine(double, double, double, double, const RgbaColor&, int32_t) { Unrecorded(); }
void DrawingRecorder::DrawLineAA(double, double, double, double, const RgbaColor&, int32_t) { Unrecorded(); }
void DrawingRecorder::FillSpans(const Span*, int32_t, const RgbaColor&, int32_t) { Unrecorded(); }
void DrawingRecorder::FillSpansWithCoverage(const Span*, int32_t, const RgbaColor&, int32_t, const uint8_t*, int32_t,
                                            int32_t, int32_t, int32_t) {
    Unrecorded();
}
void DrawingRecorder::Blit(Image*, int32_t, int32_t, const IntRect&, const RgbaColor&, int32_t) { Unrecorded(); }
void DrawingRecorder::BlitParts(Image*, const BlitPart*, int32_t, const RgbaColor&, int32_t) { Unrecorded(); }
void DrawingRecorder::BlitAtFloat(Image*, float, float, const IntRect&, const IntRect&, const RgbaColor&, int32_t) {
    Unrecorded();
}
void DrawingRecorder::BlitRotated(Image*, float, float, const IntRect&, const IntRect&, const RgbaColor&, int32_t,
                                  double, float, float) {
    Unrecorded();
}
void DrawingRecorder::BlitStretched(Image*, const IntRect&, const IntRect&, const IntRect&, const RgbaColor&,
                                    int32_t, bool) {
    Unrecorded();
}
void DrawingRecorder::BlitMatrix(Image*, float, float, const Matrix3&, const IntRect&, const RgbaColor&, int32_t,
                                 const IntRect&, bool) {
    Unrecorded();
}
void DrawingRecorder::BlitMirrored(Image*, int32_t, int32_t, const IntRect&, const RgbaColor&, int32_t) {
    Unrecorded();
}
void DrawingRecorder::BlitStretchedMirrored(Image*, const IntRect&, const IntRect&, const IntRect&, const RgbaColor&,
                                            int32_t, bool) {
    Unrecorded();
}
void DrawingRecorder::BlitWithSecondTexture(Image*, Image*, float, float, const IntRect&, const RgbaColor&, int32_t,
                                            float, float, float, float, int32_t) {
    Unrecorded();
}
void DrawingRecorder::BlitUVWrapped(Image*, float, float, float, float, const RgbaColor&, int32_t, float, float,
                                    float, float) {
    Unrecorded();
}
void DrawingRecorder::DrawTrianglesCentered(Image*, const Vertex3D*, int32_t, const IntRect&, const RgbaColor&,
                                            int32_t, float, float, bool) {
    Unrecorded();
}
void DrawingRecorder::DrawTrianglesCenteredWrapped(Image*, const Vertex3D*, int32_t, const IntRect&,
                                                   const RgbaColor&, int32_t, float, float, bool) {
    Unrecorded();
}
void DrawingRecorder::DrawTexturedTriangles(Image*, const Vertex3D*, int32_t, const RgbaColor&, int32_t, float,
                                            float) {
    Unrecorded();
}
bool DrawingRecorder::SetTransforms3D(const float*, const float*, const float*) {
    Unrecorded();
    return true;
}
void DrawingRecorder::RestoreTransforms3D() { Unrecorded(); }
bool DrawingRecorder::FillRect3D(const IntRect&, const RgbaColor&, int32_t) {
    Unrecorded();
    return true;
}
void DrawingRecorder::DrawTrianglesCenteredTwoTextures(Image*, const Vertex3D*, int32_t, const IntRect&,
                                                       const RgbaColor&, int32_t, Image*, float, float, bool) {
    Unrecorded();
}
void DrawingRecorder::DrawTexturedTrianglesTwoTextures(Image*, const Vertex3D*, int32_t, const RgbaColor&, int32_t,
                                                       Image*, float, float) {
    Unrecorded();
}
