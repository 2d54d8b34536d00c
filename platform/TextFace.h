#pragma once
// System fonts: a face chosen by family name, weight and slant, measured and drawn the way
// the program expects of a system font: ascent and height from the font's Windows metrics,
// whole-pixel advances without kerning, and grey-scale anti-aliased coverage.
// Faces are shared by every thread: each operation takes the text layer's lock.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The pixel height of a point size: points × dots per inch / 72, rounded to nearest.
// At 96 dots per inch 8 pt is 11 pixels, 10 is 13, 12 is 16 and 14 is 19.
int32_t PointsToPixels(int32_t points, int32_t dotsPerInch = 96);

// 8-bit coverage, rows top to bottom: 0 untouched, 255 fully covered.
struct CoverageBitmap {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;

    CoverageBitmap() = default;
    CoverageBitmap(int32_t w, int32_t h);
    uint8_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A rectangle of the target that drawing may touch.
struct TextClip {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class TextFace {
public:
    // The face best matching the family, weight and slant, at a pixel size that is the height
    // of its em square. Families the data names ("Arial", "Courier New", "Tahoma", ...) find
    // faces of the same widths. Null only when the system has no usable font at all.
    static std::unique_ptr<TextFace> Open(const std::string& family, int32_t pixelSize, bool bold,
                                          bool italic, bool underline);
    ~TextFace();
    TextFace(const TextFace&) = delete;
    TextFace& operator=(const TextFace&) = delete;

    // The family and file of the face chosen for the name.
    const std::string& GetFamilyName() const;
    const std::string& GetFilePath() const;
    int32_t GetPixelSize() const;

    // From the font's Windows ascent and descent, scaled to the pixel size and rounded.
    int32_t GetAscent() const;
    int32_t GetDescent() const;
    int32_t GetHeight() const;  // ascent + descent

    // The width of the widest line (lines end at '\n', '\r' or "\r\n"); the sum of each
    // character's whole-pixel advance, without kerning. Characters the face lacks are taken
    // from another font that has them.
    int32_t MeasureString(const std::u16string& text) const;

    // Draws one line with its left edge at x and its baseline at top + ascent, covering what
    // the bitmap holds already; nothing outside the clip rectangle (nor the bitmap) changes.
    // Line breaks and other control characters draw nothing and take no room.
    void DrawString(CoverageBitmap& target, int32_t x, int32_t top, const std::u16string& text,
                    const TextClip& clip) const;

private:
    struct Impl;
    explicit TextFace(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> mImpl;
};

}  // namespace platform
