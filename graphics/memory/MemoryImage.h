#pragma once

#include <cstdint>
#include <memory>

#include "graphics/context/Image.h"
#include "platform/LargeBuffer.h"
#include "raster/RasterTexture.h"

class DDInterface;
class TexturePieceSet;
class GraphicsHost;

// Written after the last pixel of every pixel store, to catch writes past the end.
inline constexpr uint32_t kPixelGuardWord = 0x4BEEFADE;

// A picture in main memory: 32-bit ARGB pixels (straight alpha) or 8-bit indices into a palette,
// plus derived forms kept for fast drawing. It draws onto itself in software and serves as a
// texture of the triangle rasterizer.
class MemoryImage : public Image, public RasterTexture {
public:
    platform::LargeArray<uint32_t> mBits;  // width x height pixels, then the guard word
    int32_t mBitsChangedCount = 0;
    TexturePieceSet* mTextureRecord = nullptr;  // owned by the display's texture set
    int32_t mTextureFlags = 0;
    std::unique_ptr<uint32_t[]> mColorTable;   // 256 ARGB entries of the palettised form
    platform::LargeArray<uint8_t> mColorIndices;  // one palette index per pixel
    bool Forced = false;    // the two alpha flags were set by hand
    bool HasTrans = false;  // some pixel has alpha 0
    bool HasAlpha = false;  // some pixel has an alpha strictly between 0 and 255
    bool Volatile = false;
    bool mPurgeBits = false;  // pixel copies may go once another form holds the picture
    bool mWantPal = false;    // keep the image palettised
    std::unique_ptr<uint32_t[]> NativeAlpha;  // premultiplied pixels in the display's format
    std::unique_ptr<uint8_t[]> RLAlpha;       // alpha-class run lengths, one byte per pixel
    std::unique_ptr<uint8_t[]> RLAdditive;    // non-black run lengths, one byte per pixel
    bool mAlphaStale = false;
    GraphicsHost* mApp = nullptr;

    // Belongs to the process's application object (when there is one).
    MemoryImage();
    explicit MemoryImage(GraphicsHost* app);
    MemoryImage(const MemoryImage& other);
    ~MemoryImage() override;

    // Drawing onto this image (the rectangles come clipped from the drawing context).
    void FillRect(const IntRect& rect, const RgbaColor& color, int32_t drawMode) override;
    void ClearRect(const IntRect& rect) override;
    void DrawLine(double x1, double y1, double x2, double y2, const RgbaColor& color,
                  int32_t drawMode) override;
    void DrawLineAA(double x1, double y1, double x2, double y2, const RgbaColor& color,
                    int32_t drawMode) override;
    void FillSpansWithCoverage(const Span* spans, int32_t count, const RgbaColor& color,
                               int32_t drawMode, const uint8_t* coverage, int32_t coverageX,
                               int32_t coverageY, int32_t coveragePitch, int32_t unused) override;
    void Blit(Image* source, int32_t x, int32_t y, const IntRect& srcRect, const RgbaColor& color,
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

    // Pixel store, caches and deferred work.
    virtual uint32_t* GetPremultipliedScreenBits(DDInterface* display);
    virtual uint8_t* GetAlphaRunLengths();
    virtual uint8_t* GetAdditiveRunLengths(DDInterface* display);
    virtual void FreePixelCopies();
    virtual void DeleteCaches();
    virtual void DeleteTexture();
    virtual void DeleteCachesAndTexture();
    virtual void ApplyDeferredFlags();
    virtual void MarkPixelsChanged();
    void AnalyzeAlpha() override;
    virtual void DeleteNativeCaches();
    virtual void Clear();
    virtual void SetBits(const uint32_t* bits, int32_t width, int32_t height, bool analyze);
    // SetBits for pixels handed over whole: the image keeps the array as its pixel store
    // instead of copying it. The array holds width × height pixels and room for the guard word
    // after them; an array too small for that, or a size the image cannot hold, is freed and
    // the image left as it was (false).
    bool AdoptBits(platform::LargeArray<uint32_t> bits, int32_t width, int32_t height, bool analyze);
    virtual void Create(int32_t width, int32_t height);
    // The ARGB pixels, rebuilt from whichever form holds the picture; null only when the store
    // cannot be allocated.
    uint32_t* GetBits() override;
    virtual void SetTransparencyFlags(bool hasTrans, bool hasAlpha);
    virtual void SetVolatile(bool isVolatile);
    virtual bool ConvertToPalette();
    // SetBits with analysis and ConvertToPalette in one step for pixels of at most 256
    // colours: the same image, without first copying the pixels into a 32-bit store of
    // its own. False, leaving the image as it was, for more colours or a size it cannot hold.
    bool SetBitsAsPalette(const uint32_t* bits, int32_t width, int32_t height);

    // What the rasterizer reads.
    int32_t GetTextureWidth() const override { return mWidth; }
    int32_t GetTextureHeight() const override { return mHeight; }
    bool GetHasTransparency() const override { return HasTrans; }
    bool GetHasPartialAlpha() const override { return HasAlpha; }

    bool IsPalettized() const { return mColorTable != nullptr && mColorIndices != nullptr; }
    // A number no other picture of the process ever had (a copy takes its own): with the change
    // count it tells two pictures, or two states of one, apart wherever it sits in memory.
    uint64_t Identity() const { return mIdentity; }
    size_t PixelCount() const;

    // Software kernels; the entry operations above choose among them.
    void BlitNormal(MemoryImage* source, int32_t x, int32_t y, const IntRect& srcRect,
                    const RgbaColor& color);
    void BlitAdditive(MemoryImage* source, int32_t x, int32_t y, const IntRect& srcRect,
                      const RgbaColor& color);
    void BlitStretchedFast(MemoryImage* source, const IntRect& destRect, const RealRect& srcRect,
                           const RgbaColor& color);
    void BlitStretchedSmooth(MemoryImage* source, const IntRect& destRect,
                             const RealRect& srcRect);
    void DrawLineNormal(double x1, double y1, double x2, double y2, const RgbaColor& color);
    void DrawLineAdditive(double x1, double y1, double x2, double y2, const RgbaColor& color);
    void DrawLineAAWorker(double x1, double y1, double x2, double y2, const RgbaColor& color);

    // A new pixel store of width x height words plus the guard word; null when the size is
    // negative or too large to address.
    static platform::LargeArray<uint32_t> AllocateBits(int32_t width, int32_t height);

private:
    uint64_t mIdentity = NextIdentity();
    static uint64_t NextIdentity();
    void Init(GraphicsHost* app);
    void FreePalette();
    void ScanAlpha(const uint32_t* pixels, size_t count);
    bool mNativeAlphaFromPalette = false;  // NativeAlpha holds 256 palette words
};

// Builds a palette of at most 256 colours, numbered in order of first appearance, and one index
// per pixel; false when there are more colours.
bool BuildPaletteIndices(const uint32_t* pixels, uint8_t* indices, int32_t width, int32_t height,
                         uint32_t* palette);
