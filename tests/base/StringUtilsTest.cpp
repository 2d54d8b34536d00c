/*
 * Checks the text helpers for case, trimming, digit grouping, entity decoding and case-blind
 * search. The tables concentrate on the edges: empty text, bytes outside ASCII, unknown entities
 * and negative numbers.
 */
#include "base/StringUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(StringUtils, CaseConversionAndTrim) {
    EXPECT_EQ(StringToUpper("data\\Fonts\\a.png"), "DATA\\FONTS\\A.PNG");
    EXPECT_EQ(StringToLower("MiXeD 123"), "mixed 123");
    // Bytes above 127 pass through without harm.
    EXPECT_EQ(StringToUpper("\xE9x"), "\xE9X");
    // A surrogate unit goes through unchanged.
    EXPECT_EQ(WStringToUpper(std::u16string{u'a', char16_t(0xD800), u'b'}),
              (std::u16string{u'A', char16_t(0xD800), u'B'}));
    EXPECT_EQ(WStringToUpper(u"hello"), u"HELLO");

    EXPECT_EQ(Trim("  \t a b \r\n"), "a b");
    EXPECT_EQ(Trim(" \t\n"), "");
    EXPECT_EQ(Trim(""), "");
}

TEST(StringUtils, CommaSeparate) {
    // Zero still prints a digit, but a negative number gives an empty string. Zeros inside a group
    // must survive, as in 1000 to "1,000".
    const struct {
        int32_t n;
        const char16_t* text;
    } cases[] = {
        {1000, u"1,000"}, {999, u"999"},       {0, u"0"},         {-5, u""},
        {1, u"1"},        {100000, u"100,000"}, {1234567, u"1,234,567"},
        {INT32_MAX, u"2,147,483,647"},
    };
    for (const auto& c : cases) EXPECT_EQ(CommaSeparate(c.n), c.text) << c.n;
}

TEST(StringUtils, DecodeXmlEntities) {
    // A name runs from the ampersand to the next semicolon. An unknown name is dropped but its
    // ampersand stays, so "&foo;x" becomes "&x"; with no semicolon the text is left as it is.
    const struct {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"a&lt;b", u"a<b"},
        {u"&foo;x", u"&x"},
        {u"AT&T", u"AT&T"},
        {u"&amp;&gt;&quot;&apos;&nbsp;&cr;", u"&>\"' \n"},
        {u"&amp;lt;", u"&lt;"},   // decoded once, not again
        {u"AT&T; ok", u"AT& ok"},  // "T" is an unknown name
        {u"&;", u"&"},
        {u"x&", u"x&"},
        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeXmlEntities(c.in), c.out);
}

TEST(StringUtils, FindNoCase) {
    EXPECT_EQ(FindNoCase("Hello World", "WORLD"), 6);
    EXPECT_EQ(FindNoCase("Hello", "hel"), 0);
    EXPECT_EQ(FindNoCase("Hello", "xyz"), -1);
    EXPECT_EQ(FindNoCase("Hi", "Hello"), -1);
    // Empty text never matches, not even an empty pattern, while an empty pattern in non-empty
    // text is found at 0.
    EXPECT_EQ(FindNoCase("", ""), -1);
    EXPECT_EQ(FindNoCase("abc", ""), 0);
    EXPECT_EQ(FindNoCase("aaab", "AAB"), 1);
}

}  // namespace
