/*
 * Checks the text file loader and its helpers, which split raw text into trimmed, non-empty lines,
 * cut a line at a separator and trim trailing spaces. The load test fills the structure with old
 * values first, to show that they are replaced.
 */
#include "gui/data/TextFile.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace {

TEST(TextFileTest, LoadTrimsAndDropsEmptyLines) {
    testing_support::TempDir dir;
    const std::string path = dir.WriteFile("three.atxt", std::string("  a\r\n\nb  ", 9));
    sTextFile file;
    file.lines = {"old"};
    file.cursor = 4;
    ASSERT_TRUE(LoadTextFile(path, file, 7));
    EXPECT_EQ(file.lines, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(file.mode, 7);
    EXPECT_EQ(file.cursor, 0);

    file.lines = {"old"};
    // A failed load also empties the lines.
    EXPECT_FALSE(LoadTextFile(dir.Str() + "/missing.atxt", file, 1));
    EXPECT_TRUE(file.lines.empty());
}

TEST(TextFileTest, SplitKeepsInnerTabsAndDropsCarriageReturnsAndNuls) {
    const char raw[] = "\t\0 key=a\tb\r\n x\ry\0z \t \n\n   \nlast";
    // The length is passed explicitly because the text contains NULs, which would end a plain C
    // string early.
    const std::string text(raw, sizeof raw - 1);
    sTextFile file;
    SplitTextLines(text.data(), text.size(), file);
    // Trimming at the end of a line takes only spaces, so "xyz" keeps the space and tab before its
    // last space.
    EXPECT_EQ(file.lines, (std::vector<std::string>{"key=a\tb", "xyz \t", "last"}));
}

TEST(TextFileTest, SplitNameValueTable) {
    struct Case {
        const char* line;
        char separator;
        const char* name;
        const char* rest;
    };
    // The part before the first separator is returned and the line keeps what follows it. Without
    // a separator the name is empty and the line stays whole.
    const Case cases[] = {
        {"keys=11", '=', "keys", "11"},
        {"key_1=s(0.2,0.2)", '=', "key_1", "s(0.2,0.2)"},
        {"s(2,3)", '(', "s", "2,3)"},
        {"r(45)", '=', "", "r(45)"},
        {"name : x", ':', "name ", " x"},
        {"plain", '=', "", "plain"},
        {"=x", '=', "", "x"},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        EXPECT_EQ(SplitNameValue(line, c.separator), c.name) << c.line;
        EXPECT_EQ(line, c.rest) << c.line;
    }
}

TEST(TextFileTest, TrimTrailingSpacesOnlyTrimsSpaces) {
    std::string a = "x \t  ";
    TrimTrailingSpaces(a);
    EXPECT_EQ(a, "x \t");
    std::string b = "   ";
    TrimTrailingSpaces(b);
    EXPECT_EQ(b, "");
}

}  // namespace
