#pragma once

#include <cstdint>
#include <string>

#include "framework/Rect.h"
#include "framework/RgbaColor.h"
#include "graphics/Image.h"

class DDInterface;
class MemoryImage;
namespace platform {
class DirectDraw;
class DisplayPresenter;
}  // namespace platform

// The Direct3D renderer of the display. This build has no 3D device: initialisation reports
// that Direct3D is unavailable, so the display stays in 2D and every drawing operation takes
// the software path. The operations keep their names so that the routing of the images stays
// as it will be; tests derive from the class to watch what is routed here.
class D3DInterface {
public:
    std::string mErrorString;  // the last 3D error; a present with a non-empty text switches 3D off

    virtual ~D3DInterface();

    virtual bool InitFromDisplay(DDInterface* display);
    virtual void Flush();
    virtual void RemoveAllImages();
    virtual void RemoveImage(MemoryImage* image);
    // A transform is stacked (drawing then never takes the surface copy).
    virtual bool HasTransform() const;

    virtual void FillPolygon(const IntPoint* points, int32_t count, const IntRect* clip,
                             const RgbaColor& color, int32_t drawMode, int32_t tx, int32_t ty,
                             bool convex);
    virtual void FillRect(const IntRect& rect, const RgbaColor& color, int32_t drawMode);
    virtual void DrawLine(double x1, double y1, double x2, double y2, const RgbaColor& color,
                          int32_t drawMode);
    virtual void Blit(Image* source, float x, float y, const IntRect& srcRect,
                      const RgbaColor& color, int32_t drawMode);
    virtual void BlitAtFloat(Image* source, float x, float y, const IntRect& srcRect,
                             const IntRect& clip, const RgbaColor& color, int32_t drawMode);
    virtual void BlitRotated(Image* source, float x, float y, const IntRect& srcRect,
                             const IntRect& clip, const RgbaColor& color, int32_t drawMode,
                             float centerX, float centerY, double angle);
    virtual void BlitStretched(const IntRect& destRect, const IntRect& srcRect, Image* source,
                               const IntRect& clip, const RgbaColor& color, int32_t drawMode,
                               bool mirror);
    virtual void BlitTransformed(Image* source, const IntRect& srcRect, const Matrix3& matrix,
                                 const IntRect& clip, const RgbaColor& color, int32_t drawMode,
                                 float x, float y, bool center);
    virtual void DrawTriangles(Image* source, const TriVertex* vertices, int32_t triangleCount,
                               const RgbaColor& color, int32_t drawMode, float x, float y);
    virtual void BlitMirrored(const IntRect& srcRect, Image* source, float x, float y,
                              const RgbaColor& color, int32_t drawMode);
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

// The hardware-acceleration self-test. Without a 3D device its verdict is always that
// Direct3D is unavailable.
class D3DTester {
public:
    std::string mFailureReason;
    std::string mWarning;
    bool mResultFresh = false;  // the verdict was made now, not read from the settings

    virtual ~D3DTester();
    void SetVideoMemoryRequirements(int32_t minMegabytes, int32_t recommendedMegabytes);
    virtual bool Run(platform::DirectDraw* directDraw, platform::DisplayPresenter* window);

    int32_t mMinVideoMemory = 6;
    int32_t mRecommendedVideoMemory = 14;
};
