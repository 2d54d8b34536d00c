/*
 * Checks printf-style formatting into narrow and 16-bit strings, from single conversions to texts
 * that outgrow the first buffer or are cut at 999,999 characters.
 */
#include "base/Format.h"

#include <gtest/gtest.h>

namespace {

TEST(Format, NarrowPrintfFormatting) {
    EXPECT_EQ(FormatString("%d-%s-%05.1f", 42, "x", 3.14159), "42-x-003.1");
    EXPECT_EQ(FormatString("no args"), "no args");
    EXPECT_EQ(FormatString("%s", ""), "");
}

TEST(Format, TextsLongerThanTheFirstBufferGrow) {
    // The brackets add two characters, so the results are 161, 162, 163 and 5,002 long; the
    // closing one shows that the end is not lost.
    for (size_t length : {159u, 160u, 161u, 5000u}) {
        const std::string long_text(length, 'q');
        EXPECT_EQ(FormatString("<%s>", long_text.c_str()), "<" + long_text + ">") << length;
    }
}

TEST(Format, TextsAreCutBeforeAMillionCharacters) {
    const std::string huge(2000000, 'z');
    const std::string out = FormatString("%s", huge.c_str());
    EXPECT_EQ(out.size(), 999999u);
    EXPECT_EQ(out, huge.substr(0, 999999));

    const std::u16string wideHuge(2000000, u'z');
    EXPECT_EQ(FormatWString(u"%s", wideHuge.c_str()).size(), 999999u);
    // Padding counts towards the limit as well, though the number itself has one digit.
    EXPECT_EQ(FormatWString(u"%1500000d", 5).size(), 999999u);
}

TEST(Format, WideConversions) {
    // %hd and %hhu cut the argument to its size: 70000 - 65536 = 4464 and 300 - 256 = 44. The
    // double nearest to 1.005 lies just below it, hence 1.00. %s takes 16-bit text and %hs narrow
    // text, a null text prints as (null), and an unknown or unfinished conversion is copied as it
    // stands.
    const struct {
        std::u16string got;
        const char16_t* want;
    } cases[] = {
        {FormatWString(u"%d|%i|%u|%x|%X|%o", -7, 8, 9u, 255u, 255u, 8u), u"-7|8|9|ff|FF|10"},
        {FormatWString(u"%5d|%-5d|%05d|%+d", 42, 42, 42, 42), u"   42|42   |00042|+42"},
        {FormatWString(u"%*d|%.*f", 4, 7, 2, 1.005), u"   7|1.00"},
        {FormatWString(u"%ld|%lld|%lu|%zu", -1L, 1LL << 40, 3UL, size_t{12}), u"-1|1099511627776|3|12"},
        {FormatWString(u"%hd|%hhu", 70000, 300), u"4464|44"},
        {FormatWString(u"%.2f|%e|%g", 2.5, 1000.0, 0.5), u"2.50|1.000000e+03|0.5"},
        {FormatWString(u"%s and %ls", u"caf\u00E9", u"\U0001F600"), u"caf\u00E9 and \U0001F600"},
        {FormatWString(u"[%6s][%-6s][%.2s]", u"ab", u"ab", u"abcdef"), u"[    ab][ab    ][ab]"},
        {FormatWString(u"%hs|%c|%lc|%hc", "narrow", u'\u00E9', u'x', 'y'), u"narrow|\u00E9|x|y"},
        {FormatWString(u"100%% %s", static_cast<const char16_t*>(nullptr)), u"100% (null)"},
        {FormatWString(u"tail %"), u"tail %"},
        {FormatWString(u"%q"), u"%q"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
