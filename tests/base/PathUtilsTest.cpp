/*
 * Checks how paths are split, given or stripped of a trailing separator, and joined to a base
 * directory. Slash and backslash both count as separators throughout, and the tables mix them on
 * purpose. The functions work on the text alone, so none of the paths has to exist.
 */
#include "base/PathUtils.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
    const char* in;
    const char* out;
};

TEST(PathUtils, DirectoryAndStem) {
    // The cut falls at the last separator of either kind, which is dropped; a name without a
    // separator has an empty directory.
    const PathCase dirs[] = {
        {"data\\fonts\\a.png", "data\\fonts"}, {"data/fonts\\a.png", "data/fonts"},
        {"data\\fonts/a.png", "data\\fonts"},  {"a.png", ""},
        {"\\a.png", ""},                        {"dir\\", "dir"},
    };
    for (const PathCase& c : dirs) EXPECT_EQ(GetDirectoryOf(c.in), c.out) << c.in;

    // Only a dot after the last separator starts the extension: "data.d\\readme" keeps "readme".
    // The last dot counts, so "x.tar.gz" gives "x.tar" and ".hidden" gives an empty stem.
    const PathCase stems[] = {
        {"data\\fonts\\a.png", "a"},     {"data/x.tar.gz", "x.tar"}, {"data.d\\readme", "readme"},
        {"archive.pak", "archive"},     {"noext", "noext"},         {"dir\\", ""},
        {"c:/games/.hidden", ""},
    };
    for (const PathCase& c : stems) EXPECT_EQ(GetFileStem(c.in), c.out) << c.in;
}

TEST(PathUtils, TrailingSeparators) {
    EXPECT_EQ(RemoveTrailingSlash("a\\b\\"), "a\\b");
    EXPECT_EQ(RemoveTrailingSlash("a/b/"), "a/b");
    EXPECT_EQ(RemoveTrailingSlash("a//"), "a/");  // only one
    EXPECT_EQ(RemoveTrailingSlash("a"), "a");
    EXPECT_EQ(RemoveTrailingSlash(""), "");

    EXPECT_EQ(AddTrailingSlash(""), "");
    EXPECT_EQ(AddTrailingSlash("a"), "a\\");
    EXPECT_EQ(AddTrailingSlash("a\\"), "a\\");
    EXPECT_EQ(AddTrailingSlash("a/"), "a/");
}

TEST(PathUtils, ResolveRelativePath) {
    // A backslash in either input turns the separators of the joined result into backslashes, as
    // "data/fonts" with "img\\a.png" shows. Each leading ".." removes one base component: two of
    // them take "c:\\games\\data\\fonts" to "c:\\games".
    const struct {
        const char* relative;
        const char* base;
        const char* out;
    } cases[] = {
        {"../img/a.png", "data\\fonts", "data\\img\\a.png"},
        {"../img/a.png", "data/fonts", "data/img/a.png"},
        {"a.png", "data\\fonts", "data\\fonts\\a.png"},
        {"a.png", "data/fonts/", "data/fonts/a.png"},
        {"./img/a.png", "data/fonts", "data/fonts/img/a.png"},
        {"c:\\abs\\a.png", "data\\fonts", "c:\\abs\\a.png"},
        {"../../x.png", "c:\\games\\data\\fonts", "c:\\games\\x.png"},
        // Walking up past the base: the rest stays as written.
        {"../../x.png", "fonts", "../x.png"},
        // Past a ".." component of the base, another ".." is kept.
        {"..\\x.png", "..", "..\\..\\x.png"},
        // Only leading components are folded; later ones stay.
        {"img/../a.png", "data", "data/img/../a.png"},
        // Two separators in a row end the walk.
        {"//a.png", "data", "data///a.png"},
        {"a.png", "", "a.png"},
        {"img\\a.png", "data/fonts", "data\\fonts\\img\\a.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveRelativePath(c.relative, c.base), c.out) << c.relative << " in " << c.base;
}

}  // namespace
