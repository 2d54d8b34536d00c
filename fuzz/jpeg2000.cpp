// Decodes the input as a JPEG2000 file from memory.
#include "graphics/imagefiles/ImageLib.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Small images only, so that a header promising a huge picture does not exhaust memory.
    constexpr uint64_t kMaxPixels = uint64_t(1) << 20;
    auto image = ImageLib::DecodeJPEG2000(data, size, kMaxPixels);
    if (image) {
        // Touch every pixel so that a short allocation shows.
        volatile uint32_t sum = 0;
        const size_t count = size_t(image->GetWidth()) * size_t(image->GetHeight());
        for (size_t i = 0; i < count; ++i) sum = sum + image->GetBits()[i];
    }
    return 0;
}
