/*
 * Pins how a path becomes an archive key: NormalizePakPath unifies separators, letter case and
 * parent steps and makes paths under the working folder relative, while PakKeyFromName changes
 * letter case only.
 */
#include "files/PakPath.h"

#include <gtest/gtest.h>

#include "tests/support/PakTestSupport.h"
#include "tests/support/TempDir.h"

TEST(NormalizePakPath, FoldsSeparatorsCaseAndParentSteps) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"data/images/a.png", "DATA\\IMAGES\\A.PNG"},
        {"data\\\\images//\\a.png", "DATA\\IMAGES\\A.PNG"},
        {"data\\sub\\..\\x.xml", "DATA\\X.XML"},
        {"data/sub/../x.xml", "DATA\\X.XML"},
        {"sub\\..\\x.xml", "X.XML"},
        {"a\\b\\..\\..\\x.xml", "X.XML"},
        {"..\\x.xml", "..\\X.XML"},
        {"data\\.\\x.xml", "DATA\\.\\X.XML"},
        {"data\\sub\\..", "DATA\\"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NormalizePakPath(c.in), c.out) << c.in;
}

TEST(NormalizePakPath, AbsolutePathUnderWorkingFolderBecomesRelative) {
    testing_support::TempDir dir;
    pak_test::ScopedWorkingFolder cwd(dir.Path());
    // Read back from the system because it can be spelled differently from dir.Path(), for
    // instance when the temporary folder lies behind a symbolic link.
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(NormalizePakPath(here + "/data/x.xml"), "DATA\\X.XML");
    // Outside the working folder the path keeps its root.
    EXPECT_EQ(NormalizePakPath("/elsewhere/x.xml"), "\\ELSEWHERE\\X.XML");
}

// Both kinds of separator and the two dots survive, unlike in NormalizePakPath.
TEST(PakKeyFromName, UpperCasesOnly) { EXPECT_EQ(PakKeyFromName("Data/a..b\\c.Png"), "DATA/A..B\\C.PNG"); }
