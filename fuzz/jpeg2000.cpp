// Decodes the input as a JPEG2000 file from memory.
#include "graphics/imagefiles/ImageLib.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The program's own pixel limit: a header promising a huge picture must be refused or
    // cost no more than the file could hold.
    constexpr uint64_t kMaxPixels = ImageLib::kMaxPixelCount;
    auto image = ImageLib::DecodeJPEG2000(data, size, kMaxPixels);
    if (image) {
        // Touch every pixel so that a short allocation shows.
        volatile uint32_t sum = 0;
        const size_t count = size_t(image->GetWidth()) * size_t(image->GetHeight());
        for (size_t i = 0; i < count; ++i) sum = sum + image->GetBits()[i];
    }
    return 0;
}
