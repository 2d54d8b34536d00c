/*
 * Supplies default font behaviour: drawing does nothing, text is 0 wide, and character widths come
 * from the virtual StringWidth.
 */
#include "graphics/text/Font.h"

Font::~Font() = default;

int32_t Font::StringWidth(const std::u16string&) { return 0; }

int32_t Font::CharWidth(char16_t c) { return StringWidth(std::u16string(1, c)); }

int32_t Font::CharWidthAfter(char16_t c, char16_t) { return CharWidth(c); }

void Font::DrawString(Graphics*, int32_t, int32_t, const std::u16string&, const RgbaColor&,
                      const IntRect&) {}
