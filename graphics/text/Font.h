#pragma once

#include <cstdint>
#include <string>

#include "base/Rect.h"
#include "base/RgbaColor.h"

class Graphics;

// Abstract font: four metrics and the string operations the drawing context uses. Strings are
// UTF-16; y of DrawString is the baseline. Concrete fonts override the operations.
class Font {
public:
    int32_t mAscent = 0;
    int32_t mAscentPadding = 0;
    int32_t mHeight = 0;
    int32_t mLineSpacingOffset = 0;

    Font() = default;
    Font(const Font&) = default;
    Font& operator=(const Font&) = delete;
    virtual ~Font();

    virtual int32_t GetAscent() { return mAscent; }
    virtual int32_t GetAscentPadding() { return mAscentPadding; }
    virtual int32_t GetDescent() { return mHeight - mAscent; }
    virtual int32_t GetHeight() { return mHeight; }
    virtual int32_t GetLineSpacingOffset() { return mLineSpacingOffset; }
    virtual int32_t GetLineSpacing() { return mHeight + mLineSpacingOffset; }
    virtual int32_t StringWidth(const std::u16string& text);
    virtual int32_t CharWidth(char16_t c);
    virtual int32_t CharWidthAfter(char16_t c, char16_t previous);
    virtual void DrawString(Graphics* g, int32_t x, int32_t y, const std::u16string& text,
                            const RgbaColor& color, const IntRect& clip);
    // A new copy of the concrete font, owned by the caller.
    virtual Font* Duplicate() = 0;
};
