#pragma once
// A picture that draws nothing and keeps a record of the drawing sent to it, enough to tell
// whether a later drawing is the same one: the operations with all their arguments, and the
// pictures they read. Filled rectangles and textured triangles are recorded (a world's layers
// draw with nothing else); any other operation leaves the record incomplete, unless every
// operation is asked for: then each is recorded with its arguments and, for each picture it
// reads, the picture's identity and change count (so that the record alone tells two drawings
// apart), and only operations whose reads cannot be told (spans with coverage, pictures that
// are not memory pictures) leave it incomplete.
#include <cstdint>
#include <vector>

#include "graphics/context/Image.h"

class MemoryImage;

class DrawingRecorder : public Image {
public:
    DrawingRecorder() = default;

    // Starts a new record for a target of this size; with everyOperation, every operation is
    // recorded as said above.
    void Restart(int32_t width, int32_t height, bool everyOperation = false);
    // Every operation since the restart was recorded.
    bool Complete() const { return mComplete; }
    // The first operation filled the whole picture with an opaque colour in the normal mode, so
    // the drawing leaves the same pixels whatever the picture held before.
    bool StartsOpaque() const { return mStartsOpaque; }
    const std::vector<uint8_t>& Operations() const { return mOperations; }
    // The pictures the operations read, in the order they were first read.
    const std::vector<MemoryImage*>& Sources() const { return mSources; }

    void FillRect(const IntRect& rect, const RgbaColor& color, int32_t drawMode) override;
    void BlitTriangles(Image* source, const TriVertex* vertices, int32_t triangleCount, const IntRect& clip,
                       const RgbaColor& color, int32_t drawMode, float x, float y, bool bilinear) override;

    // The operations not recorded.
    bool FillPolygon(const IntPoint*, int32_t, const IntRect*, const RgbaColor&, int32_t, int32_t, int32_t,
                     bool) override;
    void DrawRect(const IntRect&, const RgbaColor&, int32_t) override;
    void ClearRect(const IntRect&) override;
    void DrawLine(double, double, double, double, const RgbaColor&, int32_t) override;
    void DrawLineAA(double, double, double, double, const RgbaColor&, int32_t) override;
    void FillSpans(const Span*, int32_t, const RgbaColor&, int32_t) override;
    void FillSpansWithCoverage(const Span*, int32_t, const RgbaColor&, int32_t, const uint8_t*, int32_t, int32_t,
                               int32_t, int32_t) override;
    void Blit(Image*, int32_t, int32_t, const IntRect&, const RgbaColor&, int32_t) override;
    void BlitParts(Image*, const BlitPart*, int32_t, const RgbaColor&, int32_t) override;
    void BlitAtFloat(Image*, float, float, const IntRect&, const IntRect&, const RgbaColor&, int32_t) override;
    void BlitRotated(Image*, float, float, const IntRect&, const IntRect&, const RgbaColor&, int32_t, double, float,
                     float) override;
    void BlitStretched(Image*, const IntRect&, const IntRect&, const IntRect&, const RgbaColor&, int32_t,
                       bool) override;
    void BlitMatrix(Image*, float, float, const Matrix3&, const IntRect&, const RgbaColor&, int32_t, const IntRect&,
                    bool) override;
    void BlitMirrored(Image*, int32_t, int32_t, const IntRect&, const RgbaColor&, int32_t) override;
    void BlitStretchedMirrored(Image*, const IntRect&, const IntRect&, const IntRect&, const RgbaColor&, int32_t,
                               bool) override;
    void BlitWithSecondTexture(Image*, Image*, float, float, const IntRect&, const RgbaColor&, int32_t, float, float,
                               float, float, int32_t) override;
    void BlitUVWrapped(Image*, float, float, float, float, const RgbaColor&, int32_t, float, float, float,
                       float) override;
    void DrawTrianglesCentered(Image*, const Vertex3D*, int32_t, const IntRect&, const RgbaColor&, int32_t, float,
                               float, bool) override;
    void DrawTrianglesCenteredWrapped(Image*, const Vertex3D*, int32_t, const IntRect&, const RgbaColor&, int32_t,
                                      float, float, bool) override;
    void DrawTexturedTriangles(Image*, const Vertex3D*, int32_t, const RgbaColor&, int32_t, float, float) override;
    bool SetTransforms3D(const float*, const float*, const float*) override;
    void RestoreTransforms3D() override;
    bool FillRect3D(const IntRect&, const RgbaColor&, int32_t) override;
    void DrawTrianglesCenteredTwoTextures(Image*, const Vertex3D*, int32_t, const IntRect&, const RgbaColor&, int32_t,
                                          Image*, float, float, bool) override;
    void DrawTexturedTrianglesTwoTextures(Image*, const Vertex3D*, int32_t, const RgbaColor&, int32_t, Image*, float,
                                          float) override;

private:
    template <class T>
    void Append(const T& value);
    void AppendBytes(const void* data, size_t size);
    void AppendRect(const IntRect& r);
    // The picture an operation reads, in every-operation records with its identity and
    // change count; false (and the record incomplete) for a picture that is not a memory picture.
    bool AppendSource(Image* source);
    // Starts an operation recorded only in every-operation records; false when it is not.
    bool Begin(uint8_t operation);
    void Unrecorded() { mComplete = false; }

    std::vector<uint8_t> mOperations;
    std::vector<MemoryImage*> mSources;
    bool mComplete = true;
    bool mStartsOpaque = false;
    bool mEveryOperation = false;
};
