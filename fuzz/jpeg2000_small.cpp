// Decodes the input as a JPEG 2000 file from memory under a limit of 64 x 64 pixels: a header
// promising more is refused before any decoding, so each input costs microseconds and the
// fuzzer reaches deep into the code streams of small pictures (fuzz_jpeg2000 keeps the
// program's own limit).
#include <cstddef>
#include <cstdint>

#include "graphics/imagefiles/ImageLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr uint64_t kMaxPixels = 64 * 64;
    auto image = ImageLib::DecodeJPEG2000(data, size, kMaxPixels);
    if (image) {
        const uint64_t count = uint64_t(image->GetWidth()) * uint64_t(image->GetHeight());
        if (count > kMaxPixels) __builtin_trap();
        // Touch every pixel so that a short allocation shows.
        volatile uint32_t sum = 0;
        for (uint64_t i = 0; i < count; ++i) sum = sum + image->GetBits()[i];
    }
    return 0;
}
