#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "devices/d3d/Direct3D.h"

namespace platform {
class DisplayPresenter;
}

// The read-back image of the self-test: 32-bit ARGB pixels.
class D3DTestImage {
public:
    std::vector<uint32_t> mBits;
    int32_t mWidth = 0, mHeight = 0;

    D3DTestImage() = default;
    D3DTestImage(int32_t width, int32_t height) { Create(width, height); }
    virtual ~D3DTestImage() = default;

    void Create(int32_t width, int32_t height);
    void Free();
    void FillRect(int32_t rows, int32_t startColumn, int32_t width, uint32_t color);
    // Even columns opaque black, odd columns opaque white.
    void FillStripes();
    // Over the top-left 10 x 10 block: the samples farther than 768 (squared) from the expected
    // colour are counted; the result is whether all samples are equal.
    bool CountOffSamples(uint32_t expected, int32_t& count) const;
    int32_t CountStripeMismatches() const;
};

// Squared distance of the red, green and blue bytes (alpha ignored).
int32_t ColorDistanceSquared(uint32_t a, uint32_t b);

// The hardware-acceleration self-test: identifies the adapter, checks its memory, the card
// lists and the driver's age, then draws textured quads with four blend set-ups and one
// clipping set-up on a 100 x 100 target and compares the pixels. The verdict is kept under
// "Test3D" in the settings.
class D3DTester {
public:
    class TestException : public std::exception {
    public:
        explicit TestException(std::string message) : mMessage(std::move(message)) {}
        const char* what() const noexcept override { return mMessage.c_str(); }

    private:
        std::string mMessage;
    };

    std::shared_ptr<platform::DirectDraw> mDD;
    platform::DisplaySurfacePtr mPrimarySurface;  // the 100 x 100 render surface
    platform::DisplaySurfacePtr mTextureSurface, mTextureSurface2;
    std::shared_ptr<platform::Direct3D> mD3D;
    platform::Direct3DDevicePtr mD3DDevice;
    bool mKeyOpen = false;
    uint8_t mDisplayGUID[16] = {};
    std::string mDriver;
    std::string mDescription;
    D3DTestImage mTestImage;
    std::string mFailureReason;
    std::string mWarning;
    uint32_t mMinVidMemory = 0, mRecVidMemory = 0;
    bool mShouldWriteToRegistry = false;
    bool mResultFresh = false;  // the verdict was made now, not read from the settings
    int32_t mDriverYear = 0;

    D3DTester() = default;
    D3DTester(const D3DTester&) = delete;
    D3DTester& operator=(const D3DTester&) = delete;
    virtual ~D3DTester();

    void SetVideoMemoryRequirements(uint32_t minMegabytes, uint32_t recommendedMegabytes);
    void Run(platform::DirectDraw* directDraw, platform::DisplayPresenter* window);
    void ReleaseAll();
    bool Fail(const std::string& text);
    bool Warn(const std::string& text);
    static void ThrowOnDXError(const char* call, platform::HResult result);

    bool Setup(platform::DirectDraw* directDraw, platform::DisplayPresenter* window);
    bool ReadCachedResult();
    void WriteResult();
    bool IsSupportedCard(const std::string& description);
    void RunTests();
    bool TestAlphaBlend();
    bool TestAdditiveBlend();
    bool TestAlphaAddBlend();
    bool TestAlphaModulatedBlend();
    bool TestClipping();
    void DrawTestImage(const platform::DisplaySurfacePtr& texture, const D3DTestImage& image, int32_t x,
                       int32_t y, uint32_t vertexColor);
    void DrawTestTexture(int32_t blockRow, int32_t blockColumn, const platform::DisplaySurfacePtr& texture,
                         const D3DTestImage& image, int32_t x, int32_t y, uint32_t vertexColor);
    void CopyRenderSurface();

private:
    bool SetupSteps(platform::DirectDraw* directDraw, platform::DisplayPresenter* window);
    bool GetAdapterIdentity();
    // One blend test: two full 64 x 64 images drawn over each other, then judged.
    bool BlendTest(uint32_t srcBlend, const char* srcText, uint32_t destBlend, const char* destText,
                   bool modulateAlpha, uint32_t first, uint32_t firstVertex, uint32_t second,
                   uint32_t secondVertex, uint32_t expected, const char* failure, const char* warning);
    void BeginTest(uint32_t srcBlend, const char* srcText, uint32_t destBlend, const char* destText,
                   bool modulateAlpha);
};

// Whether the self-test textures are 32-bit (A8R8G8B8) or 16-bit (A4R4G4B4).
extern bool gD3DTestTextures32;
