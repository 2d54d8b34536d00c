// The cook on the main menu greets a known player in a speech balloon, drawn from the built
// data: dark words on the balloon's light frame.
#include <gtest/gtest.h>

#include "gui/objects/sObjBaloon.h"
#include "platform/DisplayPresenter.h"
#include "tests/shell/app/GameAppTestSupport.h"
#include "tests/support/FrameProbe.h"

using testing_support::GameHarness;

TEST(MainMenuBalloon, TheCookGreetsAKnownPlayerInReadableWords) {
    GameHarness game(game_test::WithPlayer());
    game_test::GoToScreen(game, SCREEN_MAIN_MENU);
    game.Step(20);
    auto* balloon = dynamic_cast<sObjBaloon*>(game.FindObject("balHero"));
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->GetText(), u"Welcome! The kitchen is ready when you are.");
    game.MouseMove(300, 700);
    ASSERT_TRUE(game.DrawFrame());
    auto* presenter = dynamic_cast<platform::HeadlessPresenter*>(game.app->GetPresenter());
    const testing_support::FrameView frame{presenter->Frame(), presenter->FrameWidth(), presenter->FrameHeight()};
    const auto& q = balloon->GetRestCorners();
    const int left = int(q[0].x), top = int(q[0].y), width = int(q[1].x - q[0].x), height = int(q[3].y - q[0].y);
    ASSERT_GT(height, 20) << "sized to its lines";
    EXPECT_GE(testing_support::StrongestContrast(frame, left, top, width, height), 4.5);
}
