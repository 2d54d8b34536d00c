#pragma once
// A font of the system's own: a face chosen by name, size, weight and slant, measured with
// whole-pixel advances and drawn anti-aliased.
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/text/Font.h"

class DDImage;
class GraphicsHost;

namespace platform {
class TextFace;
}

class SysFont : public Font {
public:
    // For the process's application, at 96 dots per inch.
    SysFont(const std::string& faceName, int32_t pointSize, bool bold = false, bool italic = false,
            bool underline = false);
    // Neither bold, italic nor underlined. The character set does not choose the face here:
    // faces fall back glyph by glyph for any character they lack.
    SysFont(GraphicsHost* app, const std::string& faceName, int32_t pointSize, int32_t charSet);
    // An equal face; shadow and simulated bold start off.
    SysFont(const SysFont& other);
    SysFont& operator=(const SysFont&) = delete;
    ~SysFont() override;

    int32_t StringWidth(const std::u16string& text) override;
    // y is the baseline.
    void DrawString(Graphics* g, int32_t x, int32_t y, const std::u16string& text,
                    const RgbaColor& color, const IntRect& clip) override;
    Font* Duplicate() override;

    // Set by the font's owner after construction.
    bool mDrawShadow = false;    // a black copy one pixel right and down, under the text
    bool mSimulateBold = false;  // every text drawn twice, the second time one pixel right

private:
    void Init(int32_t dotsPerInch);
    void DrawOntoSurface(Graphics* g, DDImage* image, int32_t x, int32_t y,
                         const std::u16string& text, const RgbaColor& color, const IntRect& clip);
    void DrawOntoMemoryImage(Graphics* g, int32_t x, int32_t y, const std::u16string& text,
                             const RgbaColor& color);

    std::unique_ptr<platform::TextFace> mFace;
    GraphicsHost* mApp;
    std::string mFaceName;
    int32_t mPointSize;
    bool mBold;
    bool mItalic;
    bool mUnderline;
};

// One pixel of text rendered over white (onWhite) and over black (onBlack), both 0x00RRGGBB,
// as the 0xAARRGGBB pixel that gives either rendering when drawn over its background.
uint32_t CombineTextRenderings(uint32_t onWhite, uint32_t onBlack);
