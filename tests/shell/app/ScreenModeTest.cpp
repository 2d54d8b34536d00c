// The window's mode as the game keeps it: Alt+Enter switches it, and the player's setting and
// the options' full-screen box follow the mode the window has.
#include <gtest/gtest.h>

#include "gui/objects/sObjCheck.h"
#include "platform/DisplayPresenter.h"
#include "tests/shell/app/GameAppTestSupport.h"

using testing_support::GameHarness;

namespace {

constexpr int kFade = 51;

void AltEnter(GameHarness& game) {
    game.Post(platform::WM_SYSKEYDOWN, platform::VK_RETURN, 1 << 29);
    game.Drain();
}

bool PresentsFullScreen(GameHarness& game) {
    auto* presenter = dynamic_cast<platform::HeadlessPresenter*>(game.app->GetPresenter());
    return presenter != nullptr && presenter->IsFullScreen();
}

}  // namespace

TEST(ScreenMode, TheOptionsFullScreenBoxFollowsAltEnter) {
    GameHarness game(game_test::WithPlayer());  // a player who plays full screen
    game_test::GoToScreen(game, SCREEN_MAIN_MENU);
    ASSERT_TRUE(PresentsFullScreen(game));
    ASSERT_TRUE(game.ClickObject("btnOptions"));
    ASSERT_EQ(game.TopDialogId(), DialogId::kOptions);
    game.Step(kFade);
    const auto* box = dynamic_cast<const sObjCheck*>(game.FindObject("btnFullscreen"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsChecked());

    for (const bool fullScreen : {false, true}) {
        AltEnter(game);
        EXPECT_EQ(PresentsFullScreen(game), fullScreen);
        EXPECT_EQ(box->IsChecked(), fullScreen);
        EXPECT_EQ(gCurrentProfile->fullScreen, fullScreen ? 1 : 0) << "the next start keeps the mode";
        EXPECT_EQ(gOptFullscreen, fullScreen ? 1 : 0);
    }
    // The box itself still switches the mode.
    game.Step(1);
    ASSERT_TRUE(game.ClickObject("btnFullscreen"));
    EXPECT_FALSE(PresentsFullScreen(game));
    EXPECT_FALSE(box->IsChecked());
}
