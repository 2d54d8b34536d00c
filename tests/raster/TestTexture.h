#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "raster/RasterTexture.h"

// A texture of given texels whose alpha flags are analysed from the pixels. As the image class,
// it scans only when its texels may have changed, so that threads drawing with an analysed
// texture only read it; the calls are counted from any thread.
class TestTexture : public RasterTexture {
public:
    TestTexture(int32_t width, int32_t height, std::vector<uint32_t> texels)
        : width_(width), height_(height), texels_(std::move(texels)) {}

    void AnalyzeAlpha() override {
        ++analyzeCount;
        if (!alphaStale_) return;
        alphaStale_ = false;
        hasTransparency_ = false;
        hasPartialAlpha_ = false;
        for (uint32_t t : texels_) {
            const uint32_t a = t >> 24;
            hasTransparency_ |= a == 0;
            hasPartialAlpha_ |= a != 0 && a != 255;
        }
    }
    uint32_t* GetBits() override { return nullBits ? nullptr : texels_.data(); }
    int32_t GetTextureWidth() const override { return width_; }
    int32_t GetTextureHeight() const override { return height_; }
    bool GetHasTransparency() const override { return hasTransparency_; }
    bool GetHasPartialAlpha() const override { return hasPartialAlpha_; }

    std::vector<uint32_t>& Texels() {
        alphaStale_ = true;
        return texels_;
    }

    std::atomic<int> analyzeCount{0};
    bool nullBits = false;

private:
    int32_t width_;
    int32_t height_;
    std::vector<uint32_t> texels_;
    bool hasTransparency_ = false;
    bool hasPartialAlpha_ = false;
    bool alphaStale_ = true;
};
