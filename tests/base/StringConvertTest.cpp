#include "base/StringConvert.h"

#include <gtest/gtest.h>

namespace {

TEST(StringConvert, NarrowToWideWidensEachByte) {
    EXPECT_EQ(StringToWString("abc"), u"abc");
    // No code page: byte 0xE9 becomes unit 0x00E9, not a decoded character.
    EXPECT_EQ(StringToWString("\xC3\xA9"), std::u16string(u"\u00C3\u00A9"));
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
    EXPECT_EQ(WStringToString(std::u16string(1, char16_t(0xD800))), "");
    EXPECT_EQ(WStringToString(std::u16string{u'a', char16_t(0xDC00), u'b'}), "");
    EXPECT_EQ(WStringToString(std::u16string{u'a', char16_t(0xD83D), u'b'}), "");
}

TEST(StringConvert, LongTextsConvertWhole) {
    const std::u16string wide(20000, u'\u00E9');
    EXPECT_EQ(WStringToString(wide).size(), 40000u);
    EXPECT_EQ(WStringToAppString(wide), wide);
    EXPECT_EQ(AppStringToWString(wide), wide);
}

}  // namespace
