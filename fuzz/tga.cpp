// Decodes the input as a TGA file from memory, then runs the scaled kernels and the dither
// over it with sizes taken from the input's first bytes.
#include "graphics/imagefiles/ImageLib.h"
#include "graphics/imagefiles/TgaImage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The program's own pixel limit: a header promising a huge picture must be refused or
    // cost no more than the file could hold.
    constexpr uint64_t kMaxPixels = ImageLib::kMaxPixelCount;
    auto image = ImageLib::DecodeTGA(data, size, kMaxPixels);
    if (image) {
        // Touch every pixel so that a short allocation shows.
        volatile uint32_t sum = 0;
        const size_t count = size_t(image->GetWidth()) * size_t(image->GetHeight());
        for (size_t i = 0; i < count; ++i) sum = sum + image->GetBits()[i];
    }

    ImageLib::cTGAImage tga;
    if (tga.LoadFromMemory(std::vector<uint8_t>(data, data + size)) != 0 ||
        uint64_t(tga.GetWidth()) * tga.GetHeight() > kMaxPixels) {
        return 0;
    }
    const int width = tga.GetWidth();
    const int height = tga.GetHeight();
    const int dstWidth = 1 + data[3] % 64;
    const int dstHeight = 1 + data[4] % 64;
    const int bytesPerPixel = 1 + data[5] % 4;
    std::vector<uint8_t> dst(size_t(dstWidth) * dstHeight * bytesPerPixel);
    const int pitch = dstWidth * bytesPerPixel;
    const int bits = 1 + data[6] % 8;
    const int shift = data[7] % (8 * bytesPerPixel - bits + 1);
    tga.BlitRGB(0, 0, width, height, dst.data(), 0, 0, dstWidth, dstHeight, 0, bytesPerPixel, pitch, bits, bits,
                bits, 0, shift, shift, shift, 0);
    tga.BlitChannel(width / 2, height / 3, width - width / 2, height - height / 3, dst.data(), 0, 0, dstWidth,
                    dstHeight, 0, bytesPerPixel, pitch, bits, shift);
    tga.BlitNonBlackMask(0, 0, width, height, dst.data(), 0, 0, dstWidth, dstHeight, 0, bytesPerPixel, pitch, bits,
                         shift);
    tga.HasBlackPixels();
    tga.Dither(1 + data[8] % 8, 1 + data[9] % 8, 1 + data[10] % 8);
    return 0;
}
