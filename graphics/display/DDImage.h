/*
 * Gives a picture two homes, pixels in memory and a DirectDraw surface, and lets drawing calls
 * land on either. The blit kernels lock the surface, clip, write the pixels and unlock, usually
 * from words that the source has already turned into the screen format. The lock count and the
 * locked description are the state they share, and a pixel address taken from that description
 * holds only while the lock lasts. The plain and mirrored forms of a blend meet in one private
 * method that takes a flag, so a change there affects both. A picture without alpha can instead be
 * copied from surface to surface.
 */
#pragma once

#include <cstdint>

#include "devices/display/DirectDraw.h"
#include "graphics/memory/MemoryImage.h"

class DDInterface;

// An image that may also hold its picture in a display surface in the screen format. As a
// drawing target each operation picks Direct3D (the screen with 3D on), its own kernels on the
// locked surface, or the memory image's drawing.
class DDImage : public MemoryImage {
public:
    // The surface kernels dereference this without a null test and also pass it to the source to
    // get its screen-format words, so it must be set before any of them runs.
    DDInterface* mDDInterface = nullptr;
    // May be empty. A blit tests it on its source before it chooses a surface copy, and otherwise
    // works from the source's memory pixels.
    platform::DisplaySurfacePtr mSurface;
    bool mSurfaceSet = false;      // wraps an adopted surface (screen and cursor areas)
    // The blend kernels return without drawing when this is set, but BlitNormal tries a
    // surface-to-surface copy before it looks at the flag, so such a target can still receive
    // pictures that way.
    bool mNoLock = false;          // the screen's video-memory surface: never locked by software
    // Also steers BlitNormal: a source surface in video memory is not copied by surface into a
    // target outside video memory. That pair goes through the source's memory words.
    bool mVideoMemory = false;     // generated surfaces go to video memory
    bool mWantDDSurface = false;   // surface-backed: regenerated and kept by the deferred passes
    // Above zero while the surface is held locked. CopyBySurface drops the real lock around its
    // copy but keeps the count, so that holders further out still balance; it zeroes the count
    // only if locking again fails.
    int32_t mLockCount = 0;
    // Filled by the surface's Lock and read by each kernel to find the pixels. A new lock may
    // return another address, so nothing derived from an earlier description may be kept across an
    // unlock.
    platform::DDSurfaceDesc mLockedSurfaceDesc;

    explicit DDImage(DDInterface* display);
    // A member-wise copy would take the lock count along with the surface, and two objects would
    // then each believe they had to release the same lock.
    DDImage(const DDImage&) = delete;
    DDImage& operator=(const DDImage&) = delete;
    ~DDImage() override;

    bool UsesD3D() const;
    // Can return null, so test the result before use; CopyBySurface gives up without touching the
    // lock when either image has no surface.
    platform::DisplaySurface* GetSurface();
    bool GenerateSurface();
    void DeleteSurface();
    void DeleteAllNonSurfaceData();

    // Routed drawing.
    bool FillPolygon(const IntPoint* points, int32_t count, const IntRect* clip,
                     const RgbaColor& color, int32_t drawMode, int32_t tx, int32_t ty,
                     bool convex) override;
    void FillRect(const IntRect& rect, const RgbaColor& color, int32_t drawMode) override;
    void DrawLine(double x1, double y1, double x2, double y2, const RgbaColor& color,
                  int32_t drawMode) override;
    void DrawLineAA(double x1, double y1, double x2, double y2, const RgbaColor& color,
                    int32_t drawMode) override;
    void FillSpansWithCoverage(const Span* spans, int32_t count, const RgbaColor& color,
                               int32_t drawMode, const uint8_t* coverage, int32_t coverageX,
                               int32_t coverageY, int32_t coveragePitch, int32_t unused) override;
    void Blit(Image* source, int32_t x, int32_t y, const IntRect& srcRect, const RgbaColor& color,
              int32_t drawMode) override;
    void BlitParts(Image* source, const BlitPart* parts, int32_t count, const RgbaColor& color,
                   int32_t drawMode) override;
    void BlitAtFloat(Image* source, float x, float y, const IntRect& srcRect, const IntRect& clip,
                     const RgbaColor& color, int32_t drawMode) override;
    void BlitRotated(Image* source, float x, float y, const IntRect& srcRect, const IntRect& clip,
                     const RgbaColor& color, int32_t drawMode, double angle, float centerX,
                     float centerY) override;
    void BlitStretched(Image* source, const IntRect& destRect, const IntRect& srcRect,
                       const IntRect& clip, const RgbaColor& color, int32_t drawMode,
                       bool fast) override;
    void BlitMatrix(Image* source, float x, float y, const Matrix3& matrix, const IntRect& clip,
                    const RgbaColor& color, int32_t drawMode, const IntRect& srcRect,
                    bool bilinear) override;
    void BlitTriangles(Image* source, const TriVertex* vertices, int32_t triangleCount,
                       const IntRect& clip, const RgbaColor& color, int32_t drawMode, float x,
                       float y, bool bilinear) override;
    void BlitMirrored(Image* source, int32_t x, int32_t y, const IntRect& srcRect,
                      const RgbaColor& color, int32_t drawMode) override;
    void BlitStretchedMirrored(Image* source, const IntRect& destRect, const IntRect& srcRect,
                               const IntRect& clip, const RgbaColor& color, int32_t drawMode,
                               bool fast) override;
    void BlitWithSecondTexture(Image* source, Image* second, float x, float y,
                               const IntRect& srcRect, const RgbaColor& color, int32_t drawMode,
                               float uMin, float vMin, float uMax, float vMax,
                               int32_t combineMode) override;
    void BlitUVWrapped(Image* source, float x, float y, float width, float height,
                       const RgbaColor& color, int32_t drawMode, float uMin, float vMin,
                       float uMax, float vMax) override;
    void DrawTrianglesCentered(Image* source, const Vertex3D* vertices, int32_t triangleCount,
                               const IntRect& clip, const RgbaColor& color, int32_t drawMode,
                               float tx, float ty, bool bilinear) override;
    void DrawTrianglesCenteredWrapped(Image* source, const Vertex3D* vertices,
                                      int32_t triangleCount, const IntRect& clip,
                                      const RgbaColor& color, int32_t drawMode, float tx,
                                      float ty, bool bilinear) override;
    void DrawTexturedTriangles(Image* source, const Vertex3D* vertices, int32_t triangleCount,
                               const RgbaColor& color, int32_t drawMode, float x,
                               float y) override;
    bool SetTransforms3D(const float* world, const float* view, const float* projection) override;
    void RestoreTransforms3D() override;
    bool FillRect3D(const IntRect& rect, const RgbaColor& color, int32_t drawMode) override;
    void DrawTrianglesCenteredTwoTextures(Image* source, const Vertex3D* vertices,
                                          int32_t triangleCount, const IntRect& clip,
                                          const RgbaColor& color, int32_t drawMode, Image* second,
                                          float tx, float ty, bool bilinear) override;
    void DrawTexturedTrianglesTwoTextures(Image* source, const Vertex3D* vertices,
                                          int32_t triangleCount, const RgbaColor& color,
                                          int32_t drawMode, Image* second, float x,
                                          float y) override;

    // Pixel store.
    void FreePixelCopies() override;
    void DeleteCachesAndTexture() override;
    void ApplyDeferredFlags() override;
    void MarkPixelsChanged() override;
    // Blits call this on their source before anything else, because HasAlpha and HasTrans decide
    // between a copy, a copy that skips clear pixels and a blend.
    void AnalyzeAlpha() override;
    void DeleteNativeCaches() override;
    void Create(int32_t width, int32_t height) override;
    // Can return null, in which case BlitVolatile draws nothing but still releases its lock.
    uint32_t* GetBits() override;
    bool ConvertToPalette() override;

    virtual void SetVideoMemory(bool videoMemory);
    virtual bool ApplyColorKey();
    // Kernels on the locked surface, in the screen format.
    virtual void FillRectNormal(const IntRect& rect, const RgbaColor& color);
    virtual void FillRectAdditive(const IntRect& rect, const RgbaColor& color);
    // Blends by source alpha, or copies when the source has no alpha and the colour is white. A
    // tint sends even an opaque source through the blend.
    virtual void BlitNormal(Image* source, int32_t x, int32_t y, const IntRect& srcRect,
                            const RgbaColor& color);
    // Adds the source channels to the target and limits each sum through a table. Source alpha
    // takes no direct part, and black source pixels leave the target as it was.
    virtual void BlitAdditive(Image* source, int32_t x, int32_t y, const IntRect& srcRect,
                              const RgbaColor& color);
    virtual void DrawLineNormal(double x1, double y1, double x2, double y2,
                                const RgbaColor& color);
    virtual void DrawLineAdditive(double x1, double y1, double x2, double y2,
                                  const RgbaColor& color);
    virtual void DrawLineAANormal(double x1, double y1, double x2, double y2,
                                  const RgbaColor& color);
    virtual void DrawLineAAAdditive(double x1, double y1, double x2, double y2,
                                    const RgbaColor& color);
    // Flips left to right inside the same destination rectangle: with width 4, source column 0
    // lands on x + 3 and column 3 on x.
    virtual void BlitMirroredNormal(Image* source, int32_t x, int32_t y, const IntRect& srcRect,
                                    const RgbaColor& color);
    virtual void BlitMirroredAdditive(Image* source, int32_t x, int32_t y, const IntRect& srcRect,
                                      const RgbaColor& color);
    // Lays 8-bit coverage onto the surface in the colour's red, green and blue (its alpha is
    // not used), the way the system's anti-aliased text reaches a screen: full coverage gives
    // the colour itself, partial coverage mixes it with what is there. Coverage byte (i, j),
    // at coverage[j * pitch + i], lands on (x + i, y + j); nothing outside clip changes.
    // Text goes onto a 3D target too, after the pending 3D drawing.
    void DrawTextCoverage(const uint8_t* coverage, int32_t pitch, int32_t x, int32_t y,
                          int32_t width, int32_t height, const RgbaColor& color,
                          const IntRect& clip);
    // Each successful call needs one UnlockSurface. After a false result the kernels return at
    // once, without unlocking.
    virtual bool LockSurface();
    virtual bool UnlockSurface();
    virtual platform::HResult SetSurface(const platform::DisplaySurfacePtr& surface);

private:
    void Init();
    bool IsPlainTarget();
    // Uses the rectangles as given, without the clipping that the word kernels do. False means
    // that a surface was missing or that the copy itself failed.
    bool CopyBySurface(DDImage* source, int32_t x, int32_t y, const IntRect& srcRect);
    void BlitStretchedNearest(MemoryImage* source, const IntRect& dest, const RealRect& srcReal,
                              const RgbaColor& color, int32_t drawMode, bool mirrored);
    void BlitRotatedSurface(MemoryImage* source, float x, float y, const IntRect& srcRect,
                            const IntRect& clip, const RgbaColor& color, int32_t drawMode,
                            double angle, float centerX, float centerY);
    // Needs run lengths in source order that never mix clear, translucent and opaque pixels, since
    // the scalar loop judges a whole run by its first word.
    void BlitAlphaRuns(MemoryImage* source, int32_t x, int32_t y, const IntRect& srcRect,
                       const RgbaColor& color, bool mirrored);
    // Works like the alpha form but with its own run table, because here a run is skipped for
    // having no colour and not for having no alpha.
    void BlitAdditiveRuns(MemoryImage* source, int32_t x, int32_t y, const IntRect& srcRect,
                          const RgbaColor& color, bool mirrored);
    // Blends straight from the current source pixels or colour table, so it needs neither
    // screen-format words nor run lengths. It takes no colour, and therefore serves white blits
    // alone.
    void BlitVolatile(MemoryImage* source, int32_t x, int32_t y, const IntRect& srcRect);
    uint32_t SurfaceFormatCode() const;
};
