#pragma once
// Small image fonts made on the spot: strip images of solid glyph boxes written as PNG and
// descriptors written as UTF-16LE, in a temporary folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/imagefiles/ImageLib.h"
#include "graphics/memory/MemoryImage.h"
#include "tests/support/TempDir.h"

// A glyph box of the strip: rectangle and colour.
struct GlyphBox {
    int32_t x, y, width, height;
    uint32_t argb;
};

class ImageFontFiles {
public:
    // Writes a width × height PNG, transparent but for the boxes; returns its path.
    std::string WriteStrip(const std::string& name, int32_t width, int32_t height,
                           const std::vector<GlyphBox>& boxes) const {
        ImageLib::Image image;
        EXPECT_TRUE(image.Create(width, height));
        for (const GlyphBox& box : boxes) {
            for (int32_t y = box.y; y < box.y + box.height; ++y) {
                for (int32_t x = box.x; x < box.x + box.width; ++x) image.GetBits()[y * width + x] = box.argb;
            }
        }
        const std::string path = mDir.Str() + "/" + name;
        EXPECT_TRUE(ImageLib::WritePNG(path, image));
        return path;
    }

    // Writes the descriptor text as UTF-16LE with a byte-order mark; returns its path.
    std::string WriteDescriptor(const std::string& name, const std::u16string& text) const {
        std::string bytes = "\xFF\xFE";
        for (char16_t c : text) {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>(c >> 8);
        }
        return mDir.WriteFile(name, bytes);
    }

    std::string WriteText(const std::string& name, const std::string& text) const {
        return mDir.WriteFile(name, text);
    }

private:
    testing_support::TempDir mDir;
};

// A target of opaque black, the clearest ground for glyph colours.
inline MemoryImage MakeBlackTarget(int32_t width, int32_t height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFF000000u);
    MemoryImage image(nullptr);
    image.SetBits(pixels.data(), width, height, true);
    return image;
}

inline uint32_t Pixel(MemoryImage& image, int32_t x, int32_t y) {
    return image.GetBits()[static_cast<size_t>(y) * image.GetWidth() + x];
}

// One row of the target as a string of colour letters, for readable expectations:
// '.' black, 'R' red, 'G' green, 'B' blue, 'W' white, 'g' grey, '?' anything else. Channels
// within 2 of full or empty count as such (stretching and tinting round by a step or two).
inline std::string RowLetters(MemoryImage& image, int32_t y, int32_t from, int32_t to) {
    auto level = [](uint32_t pixel, int32_t shift) {
        const int32_t v = static_cast<int32_t>(pixel >> shift & 0xFF);
        return v >= 253 ? 'H' : v <= 2 ? 'L' : (v >= 0x7E && v <= 0x82) ? 'M' : '?';
    };
    std::string out;
    for (int32_t x = from; x < to; ++x) {
        const uint32_t p = Pixel(image, x, y);
        const std::string rgb = {level(p, 16), level(p, 8), level(p, 0)};
        if (level(p, 24) != 'H') out += '?';
        else if (rgb == "LLL") out += '.';
        else if (rgb == "HLL") out += 'R';
        else if (rgb == "LHL") out += 'G';
        else if (rgb == "LLH") out += 'B';
        else if (rgb == "HHH") out += 'W';
        else if (rgb == "MMM") out += 'g';
        else out += '?';
    }
    return out;
}
