#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <string>

#include "base/Rect.h"
#include "base/RgbaColor.h"
#include "devices/d3d/Direct3D.h"
#include "graphics/context/Image.h"
#include "graphics/context/Matrix3.h"

class DDInterface;
class MemoryImage;
class TexturePieceSet;
namespace platform {
class DirectDraw;
class DisplayPresenter;
}  // namespace platform

// Process-wide state of the 3D path: the texture limits the device reported (read by the
// texture layout), the texture types it takes, the last 3D error and the render-target failure.
struct D3DGlobals {
    int32_t minTextureWidth = 64, minTextureHeight = 64;
    int32_t maxTextureWidth = 64, maxTextureHeight = 64;
    int32_t maxTextureAspect = 1;
    int32_t supportedTextureTypes = 0;  // bits: 1 A8R8G8B8, 2 A4R4G4B4, 4 R5G6B5, 8 palette
    std::string lastError;              // empty: no 3D call failed since it was last cleared
    bool renderTargetFailed = false;
};
extern D3DGlobals gD3D;

enum TextureType : int32_t {
    kTextureNone = 0,
    kTextureA8R8G8B8 = 1,
    kTextureA4R4G4B4 = 2,
    kTextureR5G6B5 = 4,
    kTexturePalette8 = 8,
};

// The pixel format of a texture type, and the type of an exactly matching format (0 for any other).
platform::DDPixelFormat MakeTexturePixelFormat(int32_t type);
int32_t ClassifyPixelFormat(const platform::DDPixelFormat& format);

// Records a failed 3D call: false for success; for a failure the last 3D error becomes
// "call: NAME" (also written to the settings as "Test3D\RuntimeError") and the result is true.
bool CheckD3DResult(platform::HResult result, const char* call);

// The Direct3D renderer of the display: the device on the draw surface, one scene per frame,
// the textures of the images it draws, and the drawing operations of the screen image.
class D3DInterface {
public:
    platform::DisplayPresenter* mHWnd = nullptr;
    int32_t mWidth = 640, mHeight = 480;
    std::shared_ptr<platform::DirectDraw> mDD7;   // the display's, borrowed
    platform::DisplaySurfacePtr mDrawSurface;     // the render target
    std::shared_ptr<platform::Direct3D> mD3D;
    platform::Direct3DDevicePtr mD3DDevice;
    platform::D3DViewport mD3DViewport;
    bool mSceneBegun = false;
    bool mIsWindowed = true;
    std::set<MemoryImage*> mImageSet;  // images owning a texture record
    std::list<Matrix3> mTransformStack;  // nothing adds to it; drawing takes no extra matrix
    platform::D3DMatrix mSavedWorld, mSavedView, mSavedProjection;
    DDInterface* mDDInterface = nullptr;
    std::string& mErrorString = gD3D.lastError;  // the last 3D error

    D3DInterface();
    D3DInterface(const D3DInterface&) = delete;
    D3DInterface& operator=(const D3DInterface&) = delete;
    virtual ~D3DInterface();

    virtual bool InitFromDisplay(DDInterface* display);
    bool InitDevice();
    void SetupViewport();
    bool PreDraw();
    virtual void Flush();
    void SetDrawMode(int32_t drawMode);

    // Textures (D3DTextures.cpp).
    bool CreateImageTexture(MemoryImage* image);
    virtual void RemoveAllImages();
    virtual void RemoveImage(MemoryImage* image);
    // A transform is stacked (drawing then never takes the surface copy).
    virtual bool HasTransform() const;

    // Drawing (D3DDrawing.cpp, D3DTriangles.cpp).
    virtual void FillPolygon(const IntPoint* points, int32_t count, const IntRect* clip,
                             const RgbaColor& color, int32_t drawMode, int32_t tx, int32_t ty,
                             bool convex);
    virtual void FillRect(const IntRect& rect, const RgbaColor& color, int32_t drawMode);
    virtual void DrawLine(double x1, double y1, double x2, double y2, const RgbaColor& color,
                          int32_t drawMode);
    virtual void Blit(Image* source, float x, float y, const IntRect& srcRect,
                      const RgbaColor& color, int32_t drawMode);
    // Blit of each part in turn, their quads sent to the device a texture at a time.
    virtual void BlitParts(Image* source, const BlitPart* parts, int32_t count, const RgbaColor& color,
                           int32_t drawMode);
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
    // The same without a clip rectangle.
    void BlitTransformedUnclipped(Image* source, const IntRect& srcRect, const Matrix3& matrix,
                                  const RgbaColor& color, int32_t drawMode, float x, float y,
                                  bool center);
    // A source that is no memory image (or none) gives triangles filled with their vertex
    // colours, 0 meaning the draw colour.
    virtual void DrawTriangles(Image* source, const TriVertex* vertices, int32_t triangleCount,
                               const RgbaColor& color, int32_t drawMode, float x, float y);
    void DrawUntexturedTriangles(const TriVertex* vertices, int32_t triangleCount,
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
    void DrawTexturedTrianglesWrapped(Image* source, const Vertex3D* vertices,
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

private:
    // Common start of the image operations: scene open, textures current, draw mode set.
    TexturePieceSet* Prologue(Image* source, int32_t drawMode);
    // After Prologue, for draws of one texel a pixel on texel centres: an opaque picture in the
    // normal mode with an opaque colour is copied (the same pixels as blending it).
    // True when the draw copies the texels (blending off).
    bool CopyIfOpaque(const TexturePieceSet& set, const RgbaColor& color, int32_t drawMode);
    void ReleaseDevice();
    // Puts back the stage-1 combine states the two-texture operations change.
    void ResetStageOne();
};
