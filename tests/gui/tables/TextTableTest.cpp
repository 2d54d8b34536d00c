// The text table: lines, tabs, line breaks and the byte-order mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/tables/TextTable.h"
#include "tests/support/TempDir.h"

using testing_support::TempDir;

namespace {

// Encodes the text as little-endian UTF-16, low byte first, with the mark FF FE in front unless
// the test leaves it out.
std::string Utf16(const std::u16string& text, bool mark = true) {
    std::string bytes;
    if (mark) bytes += "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

std::vector<sTextEntry> Parse(const std::string& bytes) {
    std::vector<sTextEntry> entries;
    EXPECT_TRUE(ParseTextTable(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), entries));
    return entries;
}

}  // namespace

// The first tab ends the key and later tabs stay in the text. "B" has no tab and is dropped like
// the blank line, while "C" stays with an empty text. The repeated "A" is kept as an entry of its
// own, which makes six. Keys come out as UTF-8, and only a backslash followed by n becomes a line
// break.
TEST(TextTableTest, LinesAsTheFileGivesThem) {
    const auto entries = Parse(Utf16(
        u"A\tx\\ny\r\nB\nC\t\nD\ta\tb\n\n\u041a\u043b\tcyr\nA\tsecond\nE\tback\\slash\\"));
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0].key, "A");
    EXPECT_EQ(entries[0].text, u"x\ny");
    EXPECT_EQ(entries[1].key, "C");
    EXPECT_EQ(entries[1].text, u"");
    EXPECT_EQ(entries[2].text, u"a\tb");
    EXPECT_EQ(entries[3].key, "\xD0\x9A\xD0\xBB");
    EXPECT_EQ(entries[5].text, u"back\\slash\\");
}

TEST(TextTableTest, WithoutTheMarkTheFileIsRefused) {
    std::vector<sTextEntry> entries;
    const std::string bytes = Utf16(u"A\tx\n", false);
    EXPECT_FALSE(ParseTextTable(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), entries));
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(ParseTextTable(nullptr, 0, entries));
    // An odd last byte is no unit.
    const std::string odd = Utf16(u"A\tx") + "y";
    EXPECT_EQ(Parse(odd)[0].text, u"x");
}

TEST(TextTableTest, LoadAndLookUp) {
    TempDir dir;
    const std::string path = dir.WriteFile("data/data.txt", Utf16(u"txtTitle\tVorn\ntxtTitle\tOther\n"));
    ASSERT_TRUE(LoadTextTable(path));
    // Of two lines with the same key, the first one answers the lookup.
    EXPECT_EQ(GetTextByKey("txtTitle"), u"Vorn");
    EXPECT_EQ(GetTextByKey("txtTitl"), u"");
    const std::string bad = dir.WriteFile("data/bad.txt", Utf16(u"k\tv\n", false));
    EXPECT_FALSE(LoadTextTable(bad));
    // A refused file also empties the table, so the text loaded before is gone.
    EXPECT_EQ(GetTextByKey("txtTitle"), u"");
    EXPECT_FALSE(LoadTextTable(dir.Str() + "/none.txt"));
    ClearTextTable();
}
