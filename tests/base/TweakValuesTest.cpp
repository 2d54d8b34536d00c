/*
 * Exercises the table that rereads constants from source files while the program runs. A site
 * names a file, a site number and a line; registering it yields a record, and Reparse scans the
 * files and fills the records from the M(...) arguments. Its result tells whether a changed file
 * was read without error, and a false result comes with one message box, captured here as
 * "title|text". File times are set by hand, because they decide what counts as changed.
 */
#include "base/TweakValues.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

namespace {

constexpr int64_t kProgramTime = 1'000'000'000;  // the program file's time in these tests

void SetModifiedTime(const std::string& path, int64_t secondsSince1970) {
    using namespace std::chrono;
    // The file clock need not count from 1970, so the system time has to be converted before it is
    // used as a file time.
    const auto when = file_clock::from_sys(sys_seconds(seconds(secondsSince1970)));
    std::filesystem::last_write_time(path, when);
}

// A table with its message boxes captured, and sites made the way the program's build
// would make them.
class TweakValuesTest : public testing::Test {
protected:
    // The callback may refer to messages, which is constructed later, because it touches it only
    // when a box is raised.
    ModValTable table{[this](const std::string& text, const std::string& title) {
                          messages.push_back(title + "|" + text);
                      },
                      [] { return kProgramTime; }};
    testing_support::TempDir dir;
    std::vector<std::string> messages;
    // Lists keep their elements in place as they grow. The sites hold pointers into these strings,
    // and callers keep references to the sites, so a vector that reallocates would leave both
    // dangling.
    std::list<std::string> texts;
    std::list<ModValSite> sites;

    // Writes a source file that is newer than the program.
    std::string Source(const std::string& name, const std::string& content, int64_t time = kProgramTime + 10) {
        const std::string path = dir.WriteFile(name, content);
        // The time must be set after the content, since writing the file updates it.
        SetModifiedTime(path, time);
        return path;
    }
    // Builds the text of a site: the marker, the path, the site number, a comma and the line. Path
    // and number have nothing between them, as in "VORNMODVAL/src/game.cpp3,40".
    ModValSite& Site(const std::string& path, int number, int line) {
        texts.push_back("VORNMODVAL" + path + std::to_string(number) + "," + std::to_string(line));
        sites.push_back(ModValSite{});
        sites.back().text = texts.back().c_str();
        table.RegisterSite(sites.back());
        return sites.back();
    }
};

TEST_F(TweakValuesTest, RegisteringGivesTheSiteAnUnsetRecord) {
    ModValSite site;
    site.text = "VORNMODVAL/src/game.cpp3,40";
    ModValRecord* record = table.RegisterSite(site);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(site.unregistered, 0);
    EXPECT_EQ(site.record, record);
    EXPECT_EQ(record->set, 0);
    // Registering a site twice must return the same record, not create a second one.
    EXPECT_EQ(table.RegisterSite(site), record);
}

TEST_F(TweakValuesTest, ReadsEveryKindOfArgument) {
    const std::string path = Source("values.cpp",
                                    "int a = M(0x10);\n"
                                    "int b = M(-12);\r\n"
                                    "double c = M1(2.5f);\n"
                                    "const char* d = M(\"a\\nb\\\"q\\\\\" );\n"
                                    "int e = M(1) + M9(2);\n"
                                    "// int f = M(99);\n"
                                    "/* M(98) */ int g = M(7); const char* s = \"M(97)\";\n"
                                    "double h = M(3.);\n"
                                    "int i = XM(5) + M(BIG) + M(6);\n");
    // Without this entry BIG could not be resolved to a number, so it is set before the reread.
    table.SetNamedConstant("BIG", 1000);
    ModValSite& a = Site(path, 1, 1);
    ModValSite& b = Site(path, 2, 2);
    ModValSite& c = Site(path, 3, 3);
    ModValSite& d = Site(path, 4, 4);
    ModValSite& e1 = Site(path, 5, 5);
    ModValSite& e2 = Site(path, 6, 5);
    ModValSite& f = Site(path, 7, 6);
    ModValSite& g = Site(path, 8, 7);
    ModValSite& h = Site(path, 9, 8);
    ModValSite& i1 = Site(path, 10, 9);
    ModValSite& i2 = Site(path, 11, 9);

    EXPECT_TRUE(table.Reparse());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(a.record->intValue, 16);
    EXPECT_EQ(a.record->set, 1);
    EXPECT_EQ(b.record->intValue, -12);
    EXPECT_DOUBLE_EQ(c.record->doubleValue, 2.5);
    // A floating-point argument fills only doubleValue; the integer field stays 0.
    EXPECT_EQ(c.record->intValue, 0);
    EXPECT_EQ(d.record->stringValue, "a\nb\"q\\");
    EXPECT_EQ(e1.record->intValue, 1);
    EXPECT_EQ(e2.record->intValue, 2);
    EXPECT_EQ(f.record->set, 0);  // only in a comment
    EXPECT_EQ(g.record->intValue, 7);
    EXPECT_DOUBLE_EQ(h.record->doubleValue, 3.0);
    EXPECT_EQ(i1.record->intValue, 1000);  // XM( is no site
    EXPECT_EQ(i2.record->intValue, 6);
}

TEST_F(TweakValuesTest, ErrorsStopTheRereadAtTheirLine) {
    struct Case {
        const char* source;
        const char* message;  // after the path
        int siteLine;
    };
    const Case cases[] = {
        {"int a = M(1);\nint b = M(-0x10);\n", " on line 2.  Parsing Error.", 2},
        {"int a = M(1);\nint b = M( 5);\n", " on line 2.  Parsing Error.", 2},
        {"int a = M(1);\nconst char* s = \"open;\nint c;\n", " on line 2: Error parsing quotes", 0},
        {"int a = M(1);\n/* open\nint c;\n", " on line 3: Error parsing c comment", 0},
        {"int a = M(1);\n// comment \\\n", " on line 2: Error parsing c++ comment", 0},
        {"int a = M(1);\nconst char* s = \"two \\\nlines \\", " on line 3: Error parsing quotes", 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        messages.clear();
        const std::string path = Source("error" + std::to_string(n++) + ".cpp", c.source);
        // Each case gets its own table, since a shared one would still hold the sites of the
        // earlier broken files.
        ModValTable fresh([this](const std::string& text, const std::string& title) {
            messages.push_back(title + "|" + text);
        }, [] { return kProgramTime; });
        texts.push_back("VORNMODVAL" + path + "1,1");
        ModValSite first;
        first.text = texts.back().c_str();
        fresh.RegisterSite(first);
        ModValSite second;
        texts.push_back("VORNMODVAL" + path + "2," + std::to_string(c.siteLine));
        second.text = texts.back().c_str();
        if (c.siteLine != 0) fresh.RegisterSite(second);

        EXPECT_FALSE(fresh.Reparse());
        // ASSERT rather than EXPECT, because the next line indexes the first message.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "MODVAL ERROR|ERROR in " + path + c.message);
        // Sites before the error keep their new values.
        EXPECT_EQ(first.record->set, 1);
        EXPECT_EQ(first.record->intValue, 1);
    }
}

TEST_F(TweakValuesTest, UnchangedFilesGiveAWarningListingThem) {
    const std::string a = Source("a.cpp", "int x = M(1);\n");
    const std::string b = Source("b.cpp", "int y = M(2);\n");
    Site(a, 1, 1);
    Site(b, 1, 1);
    EXPECT_TRUE(table.Reparse());
    // Nothing was touched since the first call, so this one reports no change. Moving the time of
    // b.cpp alone is enough for the next call to succeed.
    EXPECT_FALSE(table.Reparse());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "MODVAL WARNING!|WARNING: No file changes detected.  Files parsed: \r\n  " + a +
                               "\r\n  " + b);
    SetModifiedTime(b, kProgramTime + 20);
    EXPECT_TRUE(table.Reparse());
}

// Age affects the result and the warning, not the reading: the record still receives 4.
TEST_F(TweakValuesTest, FilesOlderThanTheProgramAreNoChange) {
    const std::string path = Source("old.cpp", "int x = M(4);\n", kProgramTime - 10);
    ModValSite& site = Site(path, 1, 1);
    EXPECT_FALSE(table.Reparse());
    EXPECT_EQ(site.record->intValue, 4);  // read all the same
    ASSERT_EQ(messages.size(), 1u);
}

TEST_F(TweakValuesTest, NoSitesAndMissingFiles) {
    EXPECT_FALSE(table.Reparse());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "MODVAL WARNING!|WARNING: No file changes detected.  Files parsed: \r\n  none");

    messages.clear();
    const std::string missing = dir.Str() + "/missing.cpp";
    Site(missing, 1, 1);
    // A file that cannot be opened gives only the error; the warning about unchanged files does
    // not follow it.
    EXPECT_FALSE(table.Reparse());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "MODVAL ERROR!|ERROR: Unable to open " + missing + " for reparsing.");
}

// The text is taken apart from its end: the digits after the last comma are the line, and those
// before it are the site. A path ending in digits therefore cannot be told apart, and "file2" with
// site 17 reads as "file" with site 217. If either number is missing or too large for 32 bits, or
// no path remains, the call fails and leaves the text whole.
TEST(ParseModValSuffix, SplitsPathAndNumbers) {
    struct Case {
        const char* text;
        bool ok;
        const char* path;
        int32_t site, line;
    };
    const Case cases[] = {
        {"src/game.cpp17,214", true, "src/game.cpp", 17, 214},
        {"file217,214", true, "file", 217, 214},  // digits of the path are the site's
        {"a,17,2", true, "a,", 17, 2},
        {"17,214", false, "17,214", 0, 0},
        {"path17", false, "path17", 0, 0},
        {"path17,", false, "path17,", 0, 0},
        {"path,17", false, "path,17", 0, 0},
        {"path99999999999,1", false, "path99999999999,1", 0, 0},
        {"", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        int32_t site = 0, line = 0;
        EXPECT_EQ(ParseModValSuffix(text, site, line), c.ok) << c.text;
        EXPECT_EQ(text, c.path) << c.text;
        EXPECT_EQ(site, c.site) << c.text;
        EXPECT_EQ(line, c.line) << c.text;
    }
}

}  // namespace
