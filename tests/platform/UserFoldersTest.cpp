/*
 * Checks how folder paths are built from the environment and from names that may contain anything.
 * A name is first escaped into a single path component, and the user data folder is that component
 * below a base folder. The variables are set only for the scope of each case, and the runtime
 * folder is tested against real permissions on disk.
 */
#include "platform/UserFolders.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

using testing_support::ScopedEnv;

TEST(SafeFileNameTest, KeepsPlainNamesAndEscapesEverythingElse) {
    // An empty expected name means the text is refused, as happens for an empty or an overlong
    // one. Only a leading dot is escaped, which is enough to rule out "." and "..", and bytes
    // outside ASCII are escaped one by one.
    struct Case {
        std::string text;
        std::string name;
    } cases[] = {
        {"Vorn Cafe 2", "Vorn Cafe 2"},
        {"a.b_c-d", "a.b_c-d"},
        {"..", "%2E."},
        {".hidden", "%2Ehidden"},
        {"../../etc/passwd", "%2E.%2F..%2Fetc%2Fpasswd"},
        {"Maker\\Game", "Maker%5CGame"},
        {"50%", "50%25"},
        {std::string("a\0b", 3), "a%00b"},
        {"caf\xC3\xA9", "caf%C3%A9"},
        {"", ""},
        {std::string(201, 'x'), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::SafeFileName(c.text), c.name) << c.text;
    // Different texts never share a name.
    std::set<std::string> names;
    // Escaping the percent sign itself keeps these apart: "a/b" becomes "a%2Fb", while "a%2Fb"
    // becomes "a%252Fb".
    for (const char* text : {"a/b", "a%2Fb", "a\\b", "a_b", "a b"}) EXPECT_TRUE(names.insert(platform::SafeFileName(text)).second);
}

TEST(UserFoldersTest, FollowTheXdgVariablesWithHomeFallbacks) {
    ScopedEnv home("HOME", "/home/someone");
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
        ScopedEnv data("XDG_DATA_HOME", "/data");
        EXPECT_EQ(platform::ConfigFolder(), "/cfg");
        EXPECT_EQ(platform::UserDataFolder("My Game"), "/data/My Game");
        EXPECT_EQ(platform::UserDataFolder("../up"), "/data/%2E.%2Fup");
        // A refused name gives no path at all, rather than the base folder that all programs
        // share.
        EXPECT_EQ(platform::UserDataFolder(""), "");
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        ScopedEnv data("XDG_DATA_HOME", "relative/is/ignored");
        EXPECT_EQ(platform::ConfigFolder(), "/home/someone/.config");
        EXPECT_EQ(platform::UserDataFolder("Game"), "/home/someone/.local/share/Game");
    }
}

TEST(UserFoldersTest, RuntimeFolderIsPrivate) {
    testing_support::TempDir temp;
    // Sets the mode explicitly, because the result depends on it.
    chmod(temp.Str().c_str(), 0700);
    {
        ScopedEnv runtime("XDG_RUNTIME_DIR", temp.Str().c_str());
        EXPECT_EQ(platform::RuntimeFolder(), temp.Str());
    }
    // A folder others may enter is not used; the private fallback is.
    chmod(temp.Str().c_str(), 0755);
    ScopedEnv runtime("XDG_RUNTIME_DIR", temp.Str().c_str());
    const std::string folder = platform::RuntimeFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder, temp.Str());
    struct stat info{};
    // lstat does not follow links, so a symbolic link in place of the folder would fail the
    // directory check.
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // 077 covers all permissions of group and others, so none of them may be set.
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_EQ(info.st_uid, geteuid());
}

}  // namespace
