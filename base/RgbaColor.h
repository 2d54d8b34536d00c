#pragma once
#include <cstdint>

// A colour of four ints, each meant to hold 0..255; packs to 0xAARRGGBB.
struct RgbaColor {
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    int32_t alpha = 255;

    constexpr RgbaColor() = default;
    // A packed alpha of 0 reads as opaque, so 0x00RRGGBB means an opaque colour.
    explicit RgbaColor(uint32_t argb);
    constexpr RgbaColor(int32_t r, int32_t g, int32_t b) : red(r), green(g), blue(b), alpha(255) {}
    constexpr RgbaColor(int32_t r, int32_t g, int32_t b, int32_t a) : red(r), green(g), blue(b), alpha(a) {}
    // The red, green and blue of another colour, opaque: the alpha argument is not used.
    constexpr RgbaColor(const RgbaColor& color, int32_t /*alpha*/)
        : red(color.red), green(color.green), blue(color.blue), alpha(255) {}
    constexpr RgbaColor(const RgbaColor&) = default;
    constexpr RgbaColor& operator=(const RgbaColor&) = default;

    int32_t GetRed() const { return red; }
    int32_t GetGreen() const { return green; }
    int32_t GetBlue() const { return blue; }
    int32_t GetAlpha() const { return alpha; }

    uint32_t ToArgb() const {
        return static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(red) << 16 |
               static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue);
    }
    bool IsWhite() const;

    bool operator==(const RgbaColor& o) const {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    bool operator!=(const RgbaColor& o) const { return !(*this == o); }
};

// The process-wide opaque white; a drawing colour equal to it means "no tint".
extern const RgbaColor gWhiteColor;

// A colour given as hue, saturation and lightness (each 0..255) as opaque packed 0xFFRRGGBB.
uint32_t HslToArgb(int32_t hue, int32_t saturation, int32_t lightness);
