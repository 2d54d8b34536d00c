#pragma once
#include <cstdint>

// What the rasterizer needs of a texture. The image class implements it, so that the
// rasterizer does not depend on the image classes that call it.
class RasterTexture {
public:
    virtual ~RasterTexture() = default;

    // Brings the two alpha flags up to date when the pixels changed since the last analysis.
    virtual void AnalyzeAlpha() = 0;
    // width × height 0xAARRGGBB pixels, rows without gaps; built on demand. May be null.
    virtual uint32_t* GetBits() = 0;
    virtual int32_t GetTextureWidth() const = 0;
    virtual int32_t GetTextureHeight() const = 0;
    // Some pixel has alpha 0.
    virtual bool GetHasTransparency() const = 0;
    // Some pixel has an alpha other than 0 and 255.
    virtual bool GetHasPartialAlpha() const = 0;
};
