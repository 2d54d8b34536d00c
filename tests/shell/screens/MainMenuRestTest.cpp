// The main menu at rest in the running game (built data, headless): it is drawn again only when
// what it shows changes, and what the window shows is always what a whole new frame shows.
#include <gtest/gtest.h>

#include <vector>

#include "gui/screens/CBaseMenu.h"
#include "platform/DisplayPresenter.h"
#include "tests/shell/app/GameAppTestSupport.h"

using testing_support::GameHarness;

namespace {

std::vector<uint32_t> Shown(GameHarness& game) {
    auto* presenter = dynamic_cast<platform::HeadlessPresenter*>(game.app->GetPresenter());
    return presenter != nullptr ? presenter->Frame() : std::vector<uint32_t>();
}

int Presents(GameHarness& game) {
    auto* presenter = dynamic_cast<platform::HeadlessPresenter*>(game.app->GetPresenter());
    return presenter != nullptr ? presenter->PresentCount() : 0;
}

}  // namespace

TEST(MainMenuRest, IsDrawnOnlyWhenItChangesAndAlwaysShowsTheWholeFrame) {
    GameHarness game;
    game_test::GoToScreen(game, SCREEN_MAIN_MENU);
    game.app->drawFrames = true;  // as the game's loop draws: whenever the screen is marked
    game.Step(100);  // the hero's first steps
    // Eight seconds of rest (the hero goes through idle and action) draw far fewer frames than
    // the fifty a second of a screen drawn every second update.
    const int before = Presents(game);
    game.Step(800);
    const int drawn = Presents(game) - before;
    EXPECT_GT(drawn, 0);
    EXPECT_LT(drawn, 400 / 4);
    // After every update that may mark the menu (every second one: the other half only run
    // the objects) the window shows the frame a whole redraw makes.
    auto* menu = dynamic_cast<CBaseMenu*>(game.app->GetScreen(SCREEN_MAIN_MENU));
    ASSERT_NE(menu, nullptr);
    for (int sample = 0; sample < 60; ++sample) {
        game.Step(7);
        if ((menu->mUpdateCount & 1) != 0) game.Step(1);
        game.app->DrawIfDirty();  // the loop's draw after the update (drawn only if marked)
        const std::vector<uint32_t> shown = Shown(game);
        ASSERT_TRUE(game.DrawFrame());
        ASSERT_EQ(Shown(game), shown) << "at sample " << sample;
    }
    // A move of the pointer over a button is drawn at once.
    const int atRest = Presents(game);
    game.MouseMove(200, 280);
    game.Step(2);
    EXPECT_GT(Presents(game), atRest);
}
