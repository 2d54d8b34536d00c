#include "graphics/imagefiles/ImageLib.h"
#include "graphics/imagefiles/TgaImage.h"

#include <algorithm>

namespace ImageLib {
namespace {

// Copies a loaded TGA file into a new image: colour 1:1, alpha from 32-bit files, else opaque.
std::unique_ptr<Image> ImageFromTga(cTGAImage& tga, uint64_t maxPixels) {
    const int width = tga.GetWidth();
    const int height = tga.GetHeight();
    auto image = std::make_unique<Image>();
    // 24- and 32-bit files write every pixel; the others are blitted onto zero pixels.
    if (uint64_t(width) * uint64_t(height) > maxPixels || !image->CreateUnfilled(width, height)) {
        return nullptr;
    }
    uint32_t* bits = image->GetBits();
    if (tga.CopyArgb(bits)) {
        return image;
    }
    std::fill_n(bits, size_t(width) * size_t(height), 0u);
    const int pitch = width * 4;
    if (tga.BlitRGB(0, 0, width, height, bits, 0, 0, width, height, 0, 4, pitch, 8, 8, 8, 8, 16, 8, 0, 24) != 0) {
        return nullptr;
    }
    if (tga.GetBitsPerPixel() == 32) {
        if (tga.BlitChannel(0, 0, width, height, bits, 0, 0, width, height, 0, 4, pitch, 8, 24) != 0) {
            return nullptr;
        }
    } else {
        const size_t count = size_t(width) * height;
        for (size_t i = 0; i < count; ++i) {
            bits[i] |= 0xFF000000u;
        }
    }
    return image;
}

}  // namespace

std::unique_ptr<Image> DecodeTGA(const uint8_t* data, size_t size, uint64_t maxPixels) {
    if (!data) {
        return nullptr;
    }
    cTGAImage tga;
    if (tga.LoadFromMemory(std::vector<uint8_t>(data, data + size)) != 0) {
        return nullptr;
    }
    return ImageFromTga(tga, maxPixels);
}

std::unique_ptr<Image> LoadTGA(const std::string& fileName) {
    std::unique_ptr<cTGAImage> tga = CreateTGAImageForFile(fileName);
    if (!tga) {
        return nullptr;
    }
    // Each thread reads its files into one buffer, kept between files up to this size: a run
    // of pictures neither clears nor maps fresh memory for every file.
    constexpr size_t kKeptBufferBytes = 8u << 20;
    thread_local std::vector<uint8_t> buffer;
    std::unique_ptr<Image> image;
    if (tga->LoadFileInto(fileName, buffer) == 0) {
        image = ImageFromTga(*tga, kMaxPixelCount);
        buffer = tga->TakeBuffer();
    }
    if (buffer.capacity() > kKeptBufferBytes) {
        buffer = {};
    }
    return image;
}

}  // namespace ImageLib
