// The first window opens in the mode the player chose: no window is made in another mode and
// replaced as the start goes on (a close request or a search for the window can miss that one).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "gui/data/ProfileStore.h"
#include "platform/DebugOutput.h"
#include "tests/shell/app/GameAppTestSupport.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"

namespace {

TEST(FirstWindow, TheModeComesFromTheCurrentProfileBeforeTheWindowIsMade) {
    struct Case {
        const char* what;
        int fullScreen;  // the profile's byte; -1: no player file
        bool windowed;
    } cases[] = {
        {"a first start", -1, false},
        {"a player who plays in a window", 0, true},
        {"a player who plays full screen", 1, false},
    };
    const platform::DebugOutputHook previous = platform::SetDebugOutputHook([](const std::string&) {});
    for (const Case& c : cases) {
        testing_support::TempDir players;
        if (c.fullScreen >= 0) {
            sProfile anna = game_test::Profile(u"Anna");
            anna.fullScreen = static_cast<uint8_t>(c.fullScreen);
            const std::vector<uint8_t> bytes = game_test::ProfileFile({anna}, u"Anna");
            FILE* f = std::fopen((players.Str() + "/profile.dat").c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        testing_support::ScopedWorkingFolder keep(platform::GetWorkingFolder());
        ResetProfileStore();
        {
            testing_support::HarnessGameApp app(VORN_GAME_DIR);
            ASSERT_EQ(app.StartupError(), "");
            app.SetPlayerFolder(players.Str());
            app.mWindowed = !c.windowed;  // what the settings of an earlier run may say
            app.PreWindowInit();
            EXPECT_EQ(app.mWindowed, c.windowed) << c.what;
        }
        ResetProfileStore();
    }
    platform::SetDebugOutputHook(previous);
}

}  // namespace
