#pragma once
// A tiny TGA writer for tests and fuzz seeds: uncompressed files of 8, 16, 24 or 32 bits.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct TgaTestFile {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 24;
    bool topDown = false;
    std::string id;                   // image ID field
    std::vector<uint32_t> colorMap;   // 8-bit files: 0xRRGGBB entries (padded to 256); empty: none
    std::vector<uint32_t> pixels;     // rows top to bottom: ARGB, 5-5-5 words, or 8-bit indices
};

inline std::string EncodeTga(const TgaTestFile& tga) {
    std::string out;
    auto put = [&out](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
    };
    put(static_cast<uint32_t>(tga.id.size()), 1);
    put(tga.colorMap.empty() ? 0 : 1, 1);
    put(tga.colorMap.empty() ? (tga.bitsPerPixel == 8 ? 3 : 2) : 1, 1);
    put(0, 2);                                   // first map entry
    put(tga.colorMap.empty() ? 0 : 256, 2);      // map length
    put(tga.colorMap.empty() ? 0 : 24, 1);       // map entry size
    put(0, 2);
    put(0, 2);
    put(static_cast<uint32_t>(tga.width), 2);
    put(static_cast<uint32_t>(tga.height), 2);
    put(static_cast<uint32_t>(tga.bitsPerPixel), 1);
    put((tga.topDown ? 0x20 : 0) | (tga.bitsPerPixel == 32 ? 8 : 0), 1);
    out += tga.id;
    if (!tga.colorMap.empty()) {
        for (int i = 0; i < 256; ++i) {
            put(i < static_cast<int>(tga.colorMap.size()) ? tga.colorMap[i] : 0, 3);
        }
    }
    const int bytes = tga.bitsPerPixel / 8;
    for (int row = 0; row < tga.height; ++row) {
        const int y = tga.topDown ? row : tga.height - 1 - row;
        for (int x = 0; x < tga.width; ++x) {
            put(tga.pixels[static_cast<size_t>(y) * tga.width + x], bytes);
        }
    }
    return out;
}

}  // namespace testing_support
