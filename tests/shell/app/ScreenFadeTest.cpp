// Screen changes through the black fade, counted in fixed updates.
#include <gtest/gtest.h>

#include "tests/shell/app/GameAppTestSupport.h"

using testing_support::GameHarness;

namespace {

// Each case builds its own game, asks for a screen change and steps a chosen number of updates,
// reading the shared global gFadeAlpha, where 255 is full black and 0 is clear. The alpha moves by
// 5 an update, so a whole darkening or brightening takes 51 updates, and the cases stop at 50 to
// look just before the end. A request leaves the screen slots alone until the alpha reaches 255.
// Slots are removed and filled in that update, and the new screen gets the focus once the alpha is
// back at 0.
TEST(ScreenFade, TheSplashFadesInFromBlackAtStart) {
    GameHarness game;
    ASSERT_TRUE(game.WaitForLoadingThread());
    ASSERT_NE(game.app->GetScreen(SCREEN_SPLASH), nullptr);
    EXPECT_EQ(gFadeAlpha, 255);
    game.Step(50);
    EXPECT_EQ(gFadeAlpha, 5);
    EXPECT_FALSE(game.app->IsScreenFadeFinished());
    game.Step(1);
    EXPECT_EQ(gFadeAlpha, 0);
    EXPECT_TRUE(game.app->IsScreenFadeFinished());
    EXPECT_EQ(game.app->mWidgetManager->mFocusWidget, game.app->GetScreen(SCREEN_SPLASH));
}

TEST(ScreenFade, ARequestDarkensSwitchesAtBlackAndBrightens) {
    GameHarness game;
    game_test::StartAndLoad(game);
    CBaseMenu* splash = game.app->GetScreen(SCREEN_SPLASH);
    game.app->RequestScreen(SCREEN_LOADING, SCREEN_SPLASH);
    EXPECT_TRUE(game.app->IsScreenFadeDarkening());

    // From 0, 50 x 5 = 250: one update short of black, so both slots must still be as they were.
    game.Step(50);
    EXPECT_EQ(gFadeAlpha, 250);
    EXPECT_TRUE(game.DrawFrame());  // the splash under the fade
    EXPECT_EQ(game.app->GetScreen(SCREEN_SPLASH), splash);
    EXPECT_EQ(game.app->GetScreen(SCREEN_LOADING), nullptr);

    game.Step(1);  // full black: the switch
    EXPECT_EQ(gFadeAlpha, 255);
    EXPECT_EQ(game.app->GetScreen(SCREEN_SPLASH), nullptr);
    CBaseMenu* loading = game.app->GetScreen(SCREEN_LOADING);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->GetLayoutName(), "mnLoadingGame");
    EXPECT_TRUE(game.app->mWidgetManager->HasWidget(loading));

    // The switching update left the alpha at 255, so brightening needs 51 more updates; these 50
    // bring it down to 5.
    game.Step(50);
    EXPECT_TRUE(game.DrawFrame());  // the loading screen under the fade
    EXPECT_NE(game.app->mWidgetManager->mFocusWidget, loading);  // focus only at the very end
    game.Step(1);
    EXPECT_TRUE(game.app->IsScreenFadeFinished());
    EXPECT_EQ(game.app->mWidgetManager->mFocusWidget, loading);
}

TEST(ScreenFade, ARequestDuringBrighteningDarkensFromTheAlphaReached) {
    GameHarness game;
    ASSERT_TRUE(game.WaitForLoadingThread());
    game.Step(27);  // 255 - 27 x 5
    ASSERT_EQ(gFadeAlpha, 120);
    game.app->RequestScreen(SCREEN_MAIN_MENU, kNoScreenSlot);
    // 120 + 26 x 5 = 250, still short of the switch; the 27th update reaches 255. A fade restarted
    // from 0 would need 51.
    game.Step(26);
    EXPECT_EQ(game.app->GetScreen(SCREEN_MAIN_MENU), nullptr);
    game.Step(1);
    EXPECT_EQ(gFadeAlpha, 255);
    EXPECT_NE(game.app->GetScreen(SCREEN_MAIN_MENU), nullptr);
    // No slot removed: the splash stays.
    EXPECT_NE(game.app->GetScreen(SCREEN_SPLASH), nullptr);
}

TEST(ScreenFade, ALaterRequestReplacesTheEarlierOne) {
    GameHarness game;
    game_test::StartAndLoad(game);
    game.app->RequestScreen(SCREEN_LOADING, SCREEN_SPLASH);
    game.Step(10);
    // Comes at alpha 50, before any switch. It replaces the slot to remove as well as the screen
    // to show, which is why the splash survives.
    game.app->RequestScreen(SCREEN_MAP, kNoScreenSlot);
    ASSERT_TRUE(game.FinishFade());
    EXPECT_EQ(game.CurrentScreenSlot(), SCREEN_MAP);
    EXPECT_EQ(game.app->GetScreen(SCREEN_LOADING), nullptr);
    EXPECT_NE(game.app->GetScreen(SCREEN_SPLASH), nullptr);
}

TEST(ScreenFade, AnOccupiedSlotIsShownUnchanged) {
    GameHarness game;
    game_test::GoToScreen(game, SCREEN_MAIN_MENU);
    CBaseMenu* menu = game.app->GetScreen(SCREEN_MAIN_MENU);
    game.app->RequestScreen(SCREEN_MAIN_MENU, kNoScreenSlot);
    ASSERT_TRUE(game.FinishFade());
    // The same pointer shows that the menu was kept, not built again.
    EXPECT_EQ(game.app->GetScreen(SCREEN_MAIN_MENU), menu);
    EXPECT_EQ(game.CurrentScreenSlot(), SCREEN_MAIN_MENU);
}

TEST(ScreenFade, AnEmptyLevelSlotIsNotMadeAndTakesNoFocus) {
    GameHarness game;
    game_test::GoToScreen(game, SCREEN_MAIN_MENU);
    game.app->RequestScreen(SCREEN_GAME, kNoScreenSlot);
    ASSERT_TRUE(game.FinishFade());
    EXPECT_EQ(game.app->GetScreen(SCREEN_GAME), nullptr);
    // The fade still runs to its end with nothing to show, and the focus stays with the menu.
    EXPECT_EQ(game.app->mWidgetManager->mFocusWidget, game.app->GetScreen(SCREEN_MAIN_MENU));
}

TEST(ScreenFade, QuitEndsTheApplicationAtFullBlack) {
    GameHarness game;
    game_test::GoToScreen(game, SCREEN_MAIN_MENU);
    game.app->RequestScreen(SCREEN_QUIT, SCREEN_MAIN_MENU);
    game.Step(50);
    EXPECT_FALSE(game.app->mShutdown);
    // The 51st update removes the menu and sets mShutdown together, and the alpha stays at 255.
    game.Step(1);
    EXPECT_TRUE(game.app->mShutdown);
    EXPECT_EQ(gFadeAlpha, 255);
    EXPECT_EQ(game.app->GetScreen(SCREEN_MAIN_MENU), nullptr);
}

}  // namespace
