// The map-file reader and the rewriting of report addresses with its symbols.
#include "framework/CrashMapFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Public symbols at 0001:00000100 and 0001:00000200, one in section 2, and a line-number
// block for section 1 (four 20-character entries per 80-character line).
const char* const kMapFixture =
    " Address         Publics by Value              Rva+Base     Lib:Object\r\n"
    "\r\n"
    " 0001:00000100       ?first@@YAXXZ              00401100 f   a.obj\r\n"
    " 0001:00000200       ?second@@YAXXZ             00401200 f   a.obj\r\n"
    " 0002:00000010       _table                     00402010     b.obj\r\n"
    " 0003:zz000010       _broken                    00403010     b.obj\r\n"
    "\r\n"
    "Line numbers for .\\Release\\a.obj(c:\\src\\a.cpp) segment .text\r\n"
    "\r\n"
    "    10 0001:00000100    11 0001:00000180    12 0001:00000220    13 0001:00000240\r\n";

TEST(CrashMapFile, ReadsSymbolsAndLines) {
    const MapFileSymbols map = ParseMapFile(kMapFixture);
    ASSERT_EQ(map.symbols.size(), 3u);  // the line with a broken offset is skipped
    EXPECT_EQ(map.symbols.at({1, 0x200}), "?second@@YAXXZ");
    EXPECT_EQ(map.symbols.at({2, 0x10}), "_table");
    ASSERT_EQ(map.lines.size(), 4u);
    EXPECT_EQ(map.lines.at({1, 0x240}).line, 13);
    EXPECT_EQ(map.lines.at({1, 0x240}).file, "c:\\src\\a.cpp");
}

TEST(CrashMapFile, AddressesBecomeSymbols) {
    const MapFileSymbols map = ParseMapFile(kMapFixture);
    struct Case {
        const char* report;
        const char* expected;
    };
    const Case cases[] = {
        {"at 0001:00000250 end", "at ?second@@YAXXZ+0x50\r\n    c:\\src\\a.cpp line 13 +0x10 end"},
        {"0001:00000200", "?second@@YAXXZ\r\n    c:\\src\\a.cpp line 11 +0x80"},
        {"x 0001:00000050 y", "x 0001:00000050 y"},    // below the first symbol
        {"0002:00000018", "_table+0x8"},               // no source line in section 2
        {"0004:00000018", "0004:00000018"},            // no symbol in section 4
        {"RAX:0000000000000001", "RAX:0000000000000001"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ApplyMapFileSymbols(c.report, map), c.expected) << c.report;
    }
    // A short offset at the end of the text is read as far as it goes.
    EXPECT_EQ(ApplyMapFileSymbols("0001:101", map), "?first@@YAXXZ+0x1\r\n    c:\\src\\a.cpp line 10 +0x1");
    EXPECT_EQ(ApplyMapFileSymbols("a 0001:00000100 b 0001:00000200", ParseMapFile(" 0001:00000100       f  x\n")),
              "a f b f+0x100");
}

TEST(CrashMapFile, HexFields) {
    uint64_t value = 7;
    EXPECT_TRUE(HexTextToNumber("", value));
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(HexTextToNumber("00aF", value));
    EXPECT_EQ(value, 0xAFu);
    EXPECT_FALSE(HexTextToNumber("0x1", value));
    EXPECT_FALSE(HexTextToNumber(" 1", value));
}

TEST(CrashMapFile, HostileTextIsReadSafely) {
    const std::string texts[] = {
        std::string(5000, 'x') + ":", " 0001:", std::string(80, ' '), "Line numbers (", "Line numbers )(",
        std::string(" 0001:00000100 ") + std::string(10, '\0'), std::string(80, ':'),
    };
    for (const std::string& text : texts) {
        const MapFileSymbols map = ParseMapFile(text);
        ApplyMapFileSymbols(text, map);
    }
    EXPECT_EQ(LoadMapFileSymbols("0001:00000100"), "0001:00000100");  // no map file here
}

}  // namespace
