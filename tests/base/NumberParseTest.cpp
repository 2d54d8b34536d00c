/*
 * Runs tables of text through the integer and floating-point parsers and checks both the returned
 * flag and the written value. Every table row goes to the narrow parser first and then, widened to
 * UTF-16, to the wide one, so one expectation holds both versions to the same grammar. The output
 * variable is preset to a number no row expects, which shows that a failed parse writes 0 instead
 * of leaving the old value.
 */
#include "base/NumberParse.h"

#include <gtest/gtest.h>

namespace {

struct IntCase {
    const char* text;
    bool ok;
    int32_t value;
};

TEST(NumberParse, StringToIntCases) {
    const IntCase cases[] = {
        {"42", true, 42},
        {"-42", true, -42},
        {"0x1F", true, 31},
        {"0X1f", true, 31},
        {"-", true, 0},
        {"0x", true, 0},
        {"-x10", true, -16},     // the x sits at index 1 with the value still 0
        {"-0x10", false, 0},     // the x is not at index 1
        {"5x1", false, 0},       // the value is no longer 0 at the x
        {"0xx", false, 0},
        {"12a", false, 0},
        {"1f", false, 0},        // hex digits only after 0x
        {"", false, 0},
        {"+5", false, 0},
        {" 5", false, 0},
        {"2147483647", true, 2147483647},
        {"4294967295", true, -1},  // wraps
        {"0xFFFFFFFF", true, -1},
        {"-2147483648", true, INT32_MIN},
    };
    for (const IntCase& c : cases) {
        int32_t value = 1234;
        EXPECT_EQ(StringToInt(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;

        std::u16string wide;
        // Widening char by char is enough because the table texts are ASCII; the loop stops at the
        // terminating NUL.
        for (const char* p = c.text; *p; ++p) wide.push_back(static_cast<char16_t>(*p));
        value = 1234;
        EXPECT_EQ(WStringToInt(wide, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(NumberParse, WideIntRejectsNonAsciiDigits) {
    // The leading 1 is a valid digit, so the expected 0 shows that a failure discards the part
    // already parsed as well as the preset 7.
    int32_t value = 7;
    EXPECT_FALSE(WStringToInt(u"1\u0661", value));  // an Arabic-Indic digit one
    EXPECT_EQ(value, 0);
}

struct DoubleCase {
    const char* text;
    bool ok;
    double value;
};

TEST(NumberParse, StringToDoubleCases) {
    const DoubleCase cases[] = {
        {"3.25", true, 3.25},
        {"-.5", true, -0.5},
        {"7", true, 7.0},
        {"7.", true, 7.0},
        {"-", true, 0.0},
        {"1e3", false, 0.0},
        {"1.2.3", false, 0.0},
        {"+1", false, 0.0},
        {"", false, 0.0},
        {"1,5", false, 0.0},
        {"0.125", true, 0.125},
    };
    for (const DoubleCase& c : cases) {
        double value = 99;
        EXPECT_EQ(StringToDouble(c.text, value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;

        std::u16string wide;
        for (const char* p = c.text; *p; ++p) wide.push_back(static_cast<char16_t>(*p));
        value = 99;
        EXPECT_EQ(WStringToDouble(wide, value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

}  // namespace
