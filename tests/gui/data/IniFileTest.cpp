/*
 * Tests an INI reader: its section and key dialect, its length limits, its number conversions and
 * the wrappers that return values directly. The reader keeps the last file it read in a shared
 * cache, so the fixture frees that cache before and after each test. Each test writes small files
 * into a temporary folder, then checks both the result code and what is left in the output
 * argument.
 */
#include "gui/data/IniFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "gui/data/IniRead.h"
#include "tests/support/TempDir.h"

namespace {

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override { FreeIniCache(); }
    void TearDown() override { FreeIniCache(); }

    std::string Write(const std::string& name, const std::string& text) { return mDir.WriteFile(name, text); }

    testing_support::TempDir mDir;
};

TEST_F(IniFileTest, DialectTable) {
    // Spaces are dropped from section headers and keys in the file, so "[ my sec ]" is found as
    // mysec. A value loses its leading blanks and its line ending but keeps its trailing spaces.
    const std::string path = Write("dialect.ini",
                                   "[ my sec ]\n"
                                   "  spaced  =   value kept  \r\n"
                                   "a=b=c\n"
                                   ";comment=1\n"
                                   "#hash=2\n"
                                   "blank=   \n"
                                   "tabbed=\tx\ty\n"
                                   "dup=first\n"
                                   "dup=second\n"
                                   "no equals here\n"
                                   "last=end of text\n"
                                   "[second]\n"
                                   "z=9\n"
                                   "[second]\n"
                                   "y=8\n");
    struct Case {
        const char* section;
        const char* key;
        IniResult result;
        const char* value;
    };
    // A key need not start its line: b is found inside a=b=c with the value c. Semicolon and hash
    // start no comment here but belong to the key, which is why ";comment" is found and "comment"
    // is not.
    const Case cases[] = {
        {"mysec", "spaced", kIniFound, "value kept  "},
        {"my sec", "spaced", kIniNoSection, ""},  // the caller's name is compared as given
        {"mysec", "a", kIniFound, "b=c"},
        {"mysec", "b", kIniFound, "c"},
        {"mysec", ";comment", kIniFound, "1"},
        {"mysec", "comment", kIniNoKey, ""},
        {"mysec", "#hash", kIniFound, "2"},
        {"mysec", "blank", kIniFound, ""},
        {"mysec", "tabbed", kIniFound, "x\ty"},
        {"mysec", "dup", kIniFound, "first"},
        {"mysec", "noequalshere", kIniNoKey, ""},
        {"mysec", "z", kIniNoKey, ""},  // the next "[" ends the section
        {"second", "z", kIniFound, "9"},
        {"second", "y", kIniNoKey, ""},  // only the first of two equal sections is searched
        {"MYSEC", "spaced", kIniNoSection, ""},
        {"mysec", "SPACED", kIniNoKey, ""},
    };
    for (const Case& c : cases) {
        // The old text shows that a failed lookup empties the value instead of leaving it alone.
        std::string value = "stale";
        EXPECT_EQ(IniGetString(path, c.section, c.key, value, 100), c.result) << c.section << "/" << c.key;
        EXPECT_EQ(value, c.value) << c.section << "/" << c.key;
    }
}

TEST_F(IniFileTest, BracketInsideASectionHidesTheKeysAfterIt) {
    // The "[" in the third line ends section s and opens one called notes, although the line
    // starts with a semicolon. So k2 belongs to notes.
    const std::string path = Write("hidden.ini", "[s]\nk1=1\n; see [notes] here\nk2=2\n");
    std::string value;
    EXPECT_EQ(IniGetString(path, "s", "k1", value, 10), kIniFound);
    EXPECT_EQ(IniGetString(path, "s", "k2", value, 10), kIniNoKey);
    EXPECT_EQ(IniGetString(path, "notes", "k2", value, 10), kIniFound);
    std::vector<std::string> names;
    // The 1 says that all names fitted; it is not a count, as there are two names.
    EXPECT_EQ(IniGetSectionNames(path, names, 100), 1);
    EXPECT_EQ(names, (std::vector<std::string>{"s", "notes"}));
}

TEST_F(IniFileTest, ValueLengthLimits) {
    const std::string path = Write("numbers.ini",
                                   "[n]\nten=1234567890\neleven=12345678901\nneg=-42\nreal=2.5\n"
                                   "word=abc\nhuge=9999999999\nempty=\ntiny=1e-999\nbig=1e999\n");
    std::string value;
    EXPECT_EQ(IniGetString(path, "n", "ten", value, 10), kIniFound);
    // The limit counts the characters of the value. One that is too long is reported as a missing
    // key and comes back empty, not cut.
    EXPECT_EQ(IniGetString(path, "n", "ten", value, 9), kIniNoKey);
    EXPECT_EQ(value, "");

    int number = -7;
    // The number getters return false on success and true on failure.
    EXPECT_FALSE(IniGetInt(path, "n", "ten", number));
    EXPECT_EQ(number, 1234567890);
    number = -7;
    // Number texts may have ten characters at most. The eleven here count as a failure, which
    // leaves the caller's number untouched, so a default set beforehand survives.
    EXPECT_TRUE(IniGetInt(path, "n", "eleven", number));
    EXPECT_EQ(number, -7);
    EXPECT_TRUE(IniGetInt(path, "n", "missing", number));
    EXPECT_EQ(number, -7);
    EXPECT_FALSE(IniGetInt(path, "n", "neg", number));
    EXPECT_EQ(number, -42);
    // A key that is present with text that is no number is still a success, and the result is 0.
    // The empty value below behaves the same way.
    EXPECT_FALSE(IniGetInt(path, "n", "word", number));
    EXPECT_EQ(number, 0);
    // Ten digits pass the length limit, but the value is too large for an int and stops at the
    // highest one.
    EXPECT_FALSE(IniGetInt(path, "n", "huge", number));
    EXPECT_EQ(number, 2147483647);
    number = 5;
    EXPECT_FALSE(IniGetInt(path, "n", "empty", number));
    EXPECT_EQ(number, 0);

    float real = -1.0f;
    EXPECT_FALSE(IniGetFloat(path, "n", "real", real));
    EXPECT_EQ(real, 2.5f);
    EXPECT_FALSE(IniGetFloat(path, "n", "word", real));
    EXPECT_EQ(real, 0.0f);
    // Numbers outside the range of a float are no failure either: too small gives 0 and too large
    // gives infinity.
    EXPECT_FALSE(IniGetFloat(path, "n", "tiny", real));
    EXPECT_EQ(real, 0.0f);
    EXPECT_FALSE(IniGetFloat(path, "n", "big", real));
    EXPECT_TRUE(std::isinf(real));
    real = 3.0f;
    EXPECT_TRUE(IniGetFloat(path, "n", "eleven", real));
    EXPECT_EQ(real, 3.0f);
}

TEST_F(IniFileTest, NumberConversionsAsTheCRuntime) {
    struct Case {
        const char* text;
        int integer;
        float real;
    };
    // Both parsers skip leading white space, the vertical tab included, and stop at the first
    // character that does not fit. So 1e3 is 1 as an integer and 1000 as a float. In hexadecimal
    // the exponent is a power of two: 0x1.8P-1 is 1.5 / 2 = 0.75, and -0x.8 is -8/16 = -0.5.
    const Case cases[] = {
        {"12abc", 12, 12.0f}, {"+7", 7, 7.0f},      {" \v-3.75", -3, -3.75f}, {".5", 0, 0.5f},
        {"-", 0, 0.0f},       {"--1", 0, 0.0f},     {"1e3", 1, 1000.0f},      {"-2147483649", -2147483647 - 1, -2147483649.0f},
        // Hexadecimal numbers, as strtod reads them (atoi stops at the x); a bare prefix is 0.
        {"0x10", 0, 16.0f},   {"0X1p4", 0, 16.0f},  {"-0x.8", 0, -0.5f},      {"0x1.8P-1z", 0, 0.75f},
        {"0xAbc", 0, 2748.0f}, {"0x", 0, 0.0f},     {"0xg", 0, 0.0f},         {"0x.p1", 0, 0.0f},
        {"0x1p-2000", 0, 0.0f}, {"0x1p999", 0, INFINITY}, {" inf", 0, INFINITY}, {"-Infinity", 0, -INFINITY},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IniParseInt(c.text), c.integer) << c.text;
        EXPECT_EQ(IniParseFloat(c.text), c.real) << c.text;
    }
}

TEST_F(IniFileTest, SectionNamesFitTheBuffer) {
    const std::string path = Write("two.ini", "[a]\nx=1\n[b]\ny=2\n");
    std::vector<std::string> names;
    // Each name takes its length plus one, and the list takes one more: a and b need 2 + 2 + 1 =
    // 5. With 4 only whole names that fit are returned, and the result is 0.
    EXPECT_EQ(IniGetSectionNames(path, names, 5), 1);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(IniGetSectionNames(path, names, 4), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"a"}));

    const std::string kept = Write("kept.ini", "[ x y ]]\n[[z]\n[x y]\n] stray\n[ x y ]\n");
    EXPECT_EQ(IniGetSectionNames(kept, names, 1000), 1);
    // Unlike the lookup, the list keeps the spaces inside the brackets. A name runs from the first
    // "[" to the next "]", so a second "[" belongs to it, a stray "]" adds nothing, and repeated
    // sections are listed again.
    EXPECT_EQ(names, (std::vector<std::string>{" x y ", "[z", "x y", " x y "}));
}

TEST_F(IniFileTest, MissingOrEmptyFileIsTriedAgain) {
    const std::string path = (mDir.Path() / "late.ini").string();
    std::string value;
    std::vector<std::string> names;
    EXPECT_EQ(IniGetString(path, "s", "k", value, 10), kIniUnreadable);
    EXPECT_EQ(IniGetSectionNames(path, names, 100), 0);
    Write("late.ini", "");
    // An empty file counts as unreadable, like a missing one. Neither failure is remembered, so
    // the same path is read as soon as it has text, without FreeIniCache.
    EXPECT_EQ(IniGetString(path, "s", "k", value, 10), kIniUnreadable);
    Write("late.ini", "[s]\nk=v\n");
    EXPECT_EQ(IniGetString(path, "s", "k", value, 10), kIniFound);
    EXPECT_EQ(value, "v");
}

TEST_F(IniFileTest, CachedFileIsNotRereadUntilAnotherPathIsAsked) {
    const std::string first = Write("first.ini", "[s]\nk=old\n");
    const std::string second = Write("second.ini", "[s]\nk=other\n");
    std::string value;
    EXPECT_EQ(IniGetString(first, "s", "k", value, 10), kIniFound);
    // The change on disk goes unnoticed while the same path is asked for.
    Write("first.ini", "[s]\nk=new\n");
    EXPECT_EQ(IniGetString(first, "s", "k", value, 10), kIniFound);
    EXPECT_EQ(value, "old");
    // Only one file is cached, so reading the second drops the first, and the next call reads the
    // first from disk again.
    EXPECT_EQ(IniGetString(second, "s", "k", value, 10), kIniFound);
    EXPECT_EQ(IniGetString(first, "s", "k", value, 10), kIniFound);
    EXPECT_EQ(value, "new");
    FreeIniCache();
    Write("first.ini", "[s]\nk=newest\n");
    EXPECT_EQ(IniGetString(first, "s", "k", value, 10), kIniFound);
    EXPECT_EQ(value, "newest");
}

TEST_F(IniFileTest, DataPathsAreResolvedWithBackslashesAndAnyCase) {
    Write("Data/Sound/Sound.ini", "[s]\nk=found\n");
    // On a case-sensitive file system this path names nothing as written. It opens only if the
    // backslashes become separators and the folder and file names are matched without regard to
    // case.
    const std::string path = mDir.Str() + "\\DATA\\sound\\SOUND.INI";
    std::string value;
    EXPECT_EQ(IniGetString(path, "s", "k", value, 10), kIniFound);
    EXPECT_EQ(value, "found");
}

TEST_F(IniFileTest, LongPathIsRefusedNotCut) {
    // A path whose first 255 characters name a readable file must not read that file.
    std::string folder = mDir.Str() + "/";
    while (folder.size() < 200) folder += "d";
    std::filesystem::create_directories(folder);
    std::string shortPath = folder + "/";
    while (shortPath.size() < kIniMaxPathLength) shortPath += "f";
    ASSERT_EQ(shortPath.size(), kIniMaxPathLength);
    // WriteFile takes a name relative to the temporary folder, so that folder and its slash are
    // cut off first.
    Write(shortPath.substr(mDir.Str().size() + 1), "[s]\nk=v\n");
    std::string value;
    EXPECT_EQ(IniGetString(shortPath, "s", "k", value, 10), kIniFound);
    // One character over the limit. Had the path been cut to fit, it would name the file just
    // written and return v.
    EXPECT_EQ(IniGetString(shortPath + "g", "s", "k", value, 10), kIniUnreadable);
    EXPECT_EQ(value, "");
}

TEST_F(IniFileTest, WrappersFallBackAndReturnByValue) {
    const std::string path = Write("wrap.ini", "[w]\ns=text\ni=12\nf=0.25\n");
    // Both results are held at the same time: a wrapper that returned a pointer to one shared
    // buffer would let the second call overwrite the first.
    const std::string first = IniReadString(path, "w", "s");
    const std::string second = IniReadString(path, "w", "missing");
    EXPECT_EQ(first, "text");
    EXPECT_EQ(second, "");
    EXPECT_EQ(IniReadInt(path, "w", "i"), 12);
    EXPECT_EQ(IniReadInt(path, "w", "missing"), 0);
    EXPECT_EQ(IniReadFloat(path, "w", "f"), 0.25f);
    EXPECT_EQ(IniReadFloat(path + ".none", "w", "f"), 0.0f);
    // The string wrapper takes values of up to 511 characters. One more gives an empty string, not
    // the first 511.
    const std::string longValue(511, 'x');
    const std::string longer = Write("long.ini", "[w]\na=" + longValue + "\nb=" + longValue + "y\n");
    EXPECT_EQ(IniReadString(longer, "w", "a"), longValue);
    EXPECT_EQ(IniReadString(longer, "w", "b"), "");
}

TEST_F(IniFileTest, TwoThreadsReadingDifferentFilesGetTheirOwnValues) {
    const std::string a = Write("a.ini", "[s]\nk=from a\n");
    const std::string b = Write("b.ini", "[s]\nk=from b\n");
    std::atomic<int> wrong{0};
    // The two paths keep pushing each other out of the one-file cache. Loading and searching must
    // therefore happen as one step, or a thread could search the other's file and get its value.
    auto reader = [&](const std::string& path, const std::string& expected) {
        for (int i = 0; i < 300; ++i)
            if (IniReadString(path, "s", "k") != expected) ++wrong;
    };
    std::thread loading(reader, a, "from a");
    reader(b, "from b");
    // The count is final only after the join.
    loading.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
