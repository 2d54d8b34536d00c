// The first level of the first episode on the built data, played through the window procedure:
// customers come in, queue, are led to a table by clicks on their bubbles and served. The test
// reads the level's state only to choose where to click.
#include <gtest/gtest.h>

#include <functional>

#include "game/actors/cCustomer.h"
#include "game/level/cGame.h"
#include "game/stations/cWantItem.h"
#include "game/world/cWorld.h"
#include "shell/app/CLoadingLevelDialog.h"
#include "shell/dialogs/CDialogTrophy.h"
#include "shell/minigames/CDialogMini.h"
#include "tests/shell/app/GameAppTestSupport.h"
#include "tests/shell/players/MinigamePlayer.h"

using testing_support::GameHarness;

namespace {

class LevelPlay : public ::testing::Test {
protected:
    void SetUp() override {
        game_test::GoToScreen(game, SCREEN_MAIN_MENU);
        ASSERT_NO_FATAL_FAILURE(game_test::LoadLevelFromMenu(game));
        level = dynamic_cast<cGame*>(game.app->GetScreen(SCREEN_GAME));
        ASSERT_NE(level, nullptr);
        // A level-start dialog, when the level shows one, is closed by its button.
        if (game.TopDialogId() != 0) {
            game.ClickObject("btnOK");
            game.Step(100);
        }
    }

    // The customers of the level in a state.
    std::vector<cCustomer*> InState(int32_t state) const {
        std::vector<cCustomer*> found;
        for (cCustomer* c : level->customers)
            if (c->IsAlive() && c->GetState() == state) found.push_back(c);
        return found;
    }
    // Clicks the bubble of a customer or a table waiting for the waiter.
    template <class T>
    void ClickBubble(T* c) {
        int32_t x = 0, y = 0;
        c->GetBubbleScreenPos(x, y);
        game.MouseMove(x, y + 30);
        game.Step(1);
        game.Click(x, y + 30);
        game.Step(1);
    }

    // Steps until the condition holds, playing each minigame that opens on the way with the
    // scripted minigame player.
    bool StepPlayingMinigames(const std::function<bool()>& done, int steps) {
        for (int i = 0; i < steps; ++i) {
            if (done()) return true;
            if (level->openMinigame != nullptr) {
                auto* board = dynamic_cast<CDialogMini*>(level->openMinigame);
                if (board == nullptr) return false;
                game.Step(52);  // faded in
                if (!minigame_player::PlayToTheEnd(game, *board, 3000)) return false;
                if (!game.StepUntil([&] { return level->openMinigame != board; }, 1000)) return false;
                continue;
            }
            game.Step(1);
        }
        return done();
    }

    GameHarness game{game_test::WithPlayer()};
    cGame* level = nullptr;
};

TEST_F(LevelPlay, CustomersAreSeatedByClicksAndServed) {
    // The first customers come in and raise their table wish in the queue.
    ASSERT_TRUE(game.StepUntil([&] { return !InState(kCustWishing).empty(); }, 6000));
    const int scoreAtStart = level->levelScore;
    cCustomer* first = InState(kCustWishing).front();
    EXPECT_TRUE(first->IsInSeatQueue());
    ClickBubble(first);
    EXPECT_NE(first->GetState(), kCustWishing) << "the click queued the table wish";
    EXPECT_NE(first->GetSeat(), nullptr);

    // The waiter leads the group to its table; it reads the menu and orders.
    ASSERT_TRUE(game.StepUntil([&] { return first->GetState() == kCustWaitingForFood; }, 6000))
        << "state " << first->GetState();
    EXPECT_NE(first->GetFoot(), nullptr);

    // The order is the table's wish: a click on the table queues it, the waiter serves it.
    cObject* table = first->GetSeat();
    ASSERT_TRUE(game.StepUntil([&] { return table->IsWaitingForWaiter(); }, 500));
    auto* wants = dynamic_cast<cWantItem*>(table);
    ASSERT_NE(wants, nullptr);
    ClickBubble(wants);
    EXPECT_FALSE(table->IsWaitingForWaiter()) << "the click queued the order";

    // The waiter takes the order to the cook; once the dish is ready the table asks for it,
    // and a second click has the waiter bring it.
    // Taking the order opens the menu board, where the top dish is chosen.
    ASSERT_TRUE(StepPlayingMinigames([&] { return table->IsWaitingForWaiter(); }, 6000))
        << "state " << first->GetState() << ", dialog " << game.TopDialogId();
    EXPECT_EQ(wants->GetWish(), level->actions.Special(kSpecialTakeBack));
    ClickBubble(wants);
    ASSERT_TRUE(StepPlayingMinigames([&] { return first->GetState() == kCustUsing; }, 6000))
        << "state " << first->GetState();
    EXPECT_GE(first->GetWishCount(), 1) << "the food was served";
    EXPECT_EQ(first->GetAction(), 18) << "and is eaten";
    EXPECT_GT(level->levelScore, scoreAtStart) << "served wishes score";
}

// The level's own pause, set when it opens a dialog over itself, is released by the dialog's
// buttons: the clock runs again after the game menu's resume and after a trophy's OK.
TEST_F(LevelPlay, TheGameMenuAndATrophyDialogReleaseTheLevel) {
    game.Step(10);
    ASSERT_EQ(level->levelPaused, 0);
    ASSERT_TRUE(game.ClickObject("btnMenu"));
    game.Step(5);
    ASSERT_EQ(game.TopDialogId(), DialogId::kGameMenu);
    EXPECT_EQ(level->levelPaused, 1);
    const int32_t pausedAt = level->elapsedMs;
    game.Step(50);
    EXPECT_EQ(level->elapsedMs, pausedAt) << "the clock stands while the menu is up";
    ASSERT_TRUE(game.ClickObject("btnResume"));
    ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == 0; }, 300));
    EXPECT_EQ(level->levelPaused, 0);
    game.Step(50);
    EXPECT_NE(level->elapsedMs, pausedAt) << "the clock runs again";

    GameDialogRequest trophy;
    trophy.dialogId = DialogId::kTrophy;
    trophy.owner = level;
    trophy.value = 0;
    ASSERT_TRUE(game.app->OpenDialog(trophy));
    level->levelPaused = 1;  // as the level does when it opens the trophy dialog
    game.Step(5);
    ASSERT_EQ(game.TopDialogId(), DialogId::kTrophy);
    // The photo of a newly earned trophy is shown first; a click takes it away.
    auto* dialog = dynamic_cast<CDialogTrophy*>(game.TopDialog());
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < 20 && dialog->GetView() != nullptr; ++i) {
        game.Click(512, 384);
        game.Step(50);
    }
    ASSERT_EQ(dialog->GetView(), nullptr);
    game.Step(50);
    ASSERT_TRUE(game.ClickObject("btnOK"));
    ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == 0; }, 300));
    EXPECT_EQ(level->levelPaused, 0);
}

}  // namespace
