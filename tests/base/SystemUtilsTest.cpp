/*
 * Checks the platform answers, the application data folder and debug output. The folder is
 * process-wide state, so its test saves the old value and puts it back.
 */
#include "base/SystemUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemUtils, PlatformFacts) {
    EXPECT_FALSE(IsWindows9x());
    EXPECT_TRUE(IsWindowsVistaOrLater());
}

TEST(SystemUtils, AppDataFolderGetsOneTrailingSeparator) {
    const std::string before = GetAppDataFolder();
    SetAppDataFolder("/home/u/.local/share/game");
    EXPECT_EQ(GetAppDataFolder(), "/home/u/.local/share/game\\");
    SetAppDataFolder("c:\\data\\");
    EXPECT_EQ(GetAppDataFolder(), "c:\\data\\");
    SetAppDataFolder("x/");
    EXPECT_EQ(GetAppDataFolder(), "x/");
    SetAppDataFolder("");
    EXPECT_EQ(GetAppDataFolder(), "");
    SetAppDataFolder(before);
}

TEST(SystemUtils, DebugPrintWritesNarrowTextToStderr) {
    testing::internal::CaptureStderr();
    // The format and its %s argument are UTF-16, but stderr receives UTF-8: U+00E9 arrives as two
    // bytes.
    DebugPrint(u"Application requests %4u x %4u [%2d:%2d] %s\n", 800u, 600u, 4, 3, u"\u00E9");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Application requests  800 x  600 [ 4: 3] \xC3\xA9\n");
}

}  // namespace
