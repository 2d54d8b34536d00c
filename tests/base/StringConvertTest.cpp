/*
 * Checks the conversions between byte strings and UTF-16 strings. They are not all inverses:
 * StringToWString maps each byte to one unit, whereas WStringToString writes UTF-8, so only
 * Utf8ToWString reads non-ASCII output back.
 */
#include "base/StringConvert.h"

#include <gtest/gtest.h>

namespace {

TEST(StringConvert, NarrowToWideWidensEachByte) {
    EXPECT_EQ(StringToWString("abc"), u"abc");
    // No code page: byte 0xE9 becomes unit 0x00E9, not a decoded character.
    EXPECT_EQ(StringToWString("\xC3\xA9"), std::u16string(u"\u00C3\u00A9"));
    // The explicit length keeps the NUL inside the string; building from the bare literal would
    // stop at it.
    EXPECT_EQ(StringToAppString(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
}

TEST(StringConvert, WideToNarrowIsUtf8) {
    EXPECT_EQ(WStringToString(u"abc"), "abc");
    EXPECT_EQ(WStringToString(u"\u00E9"), "\xC3\xA9");
    EXPECT_EQ(WStringToString(u"\u20AC"), "\xE2\x82\xAC");
    EXPECT_EQ(WStringToString(u"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(AppStringToString(u"x\u00E9"), "x\xC3\xA9");
}

TEST(StringConvert, UnconvertibleWideTextGivesEmpty) {
    // One unpaired surrogate empties the whole result, including the valid letters around it.
    EXPECT_EQ(WStringToString(std::u16string(1, char16_t(0xD800))), "");
    EXPECT_EQ(WStringToString(std::u16string{u'a', char16_t(0xDC00), u'b'}), "");
    EXPECT_EQ(WStringToString(std::u16string{u'a', char16_t(0xD83D), u'b'}), "");
}

TEST(StringConvert, Utf8DecodesWellFormedCharactersAndMarksEveryBadByte) {
    struct Case {
        const char* what;
        std::string utf8;
        std::u16string wide;
    };
    // Each rejected byte yields its own U+FFFD, so the marks count bytes, not characters. The
    // surrogate row encodes U+D800, and the "past the last character" row encodes U+110000, one
    // above the Unicode limit.
    const Case cases[] = {
        {"plain", "/home/ann", u"/home/ann"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u00E9\u20AC\U0001F600"},
        {"cut at the end", "a\xE2\x82", u"a\uFFFD\uFFFD"},
        {"a lone continuation byte", "\x80z", u"\uFFFDz"},
        {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"a surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past the last character", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"no lead byte of five", "\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToWString(c.utf8), c.wide) << c.what;
    // What the wide-to-narrow conversion writes reads back the same.
    const std::u16string text = u"Jürgen's \U0001F600 Diner";
    EXPECT_EQ(Utf8ToWString(WStringToString(text)), text);
}

TEST(StringConvert, LongTextsConvertWhole) {
    const std::u16string wide(20000, u'\u00E9');
    // U+00E9 takes two bytes in UTF-8, so 20000 units become 40000 bytes.
    EXPECT_EQ(WStringToString(wide).size(), 40000u);
    EXPECT_EQ(WStringToAppString(wide), wide);
    EXPECT_EQ(AppStringToWString(wide), wide);
}

}  // namespace
