// A new player's way through the game, driven by mouse and key messages: the name, the first
// level with its start dialog, the result, the story slide, the episode map, the shop with a
// purchase, and the next level holding what was bought. Only the level's goals are counted as
// reached by the test itself (serving guests belongs to the level's own tests).
#include <gtest/gtest.h>

#include "game/level/cGame.h"
#include "game/shop/cUpgradeCatalog.h"
#include "game/world/cObject.h"
#include "game/world/cWorld.h"
#include "shell/app/CLoadingLevelDialog.h"
#include "shell/dialogs/CDialogLevelUp.h"
#include "shell/screens/CMapMenu.h"
#include "shell/screens/CShop.h"
#include "tests/shell/app/GameAppTestSupport.h"

using testing_support::GameHarness;

namespace {

constexpr int kFade = 51;

// The open loading dialog builds its screen, hands it over and fades out.
void LoadScreen(GameHarness& game) {
    const auto dialog = [&] { return game.app->GetLoadingDialog(); };
    ASSERT_NE(dialog(), nullptr);
    ASSERT_TRUE(game.StepUntil([&] { return dialog()->GetPhase() == CLoadingLevelDialog::PHASE_LOADING; }, 300));
    ASSERT_TRUE(game.WaitForLoadingThread());
    ASSERT_TRUE(game.StepUntil([&] { return dialog() == nullptr; }, 300));
    ASSERT_TRUE(game.FinishFade());
}

}  // namespace

TEST(GameJourney, FromANewPlayerThroughTheMapAndTheShopToTheNextLevel) {
    GameHarness game;
    // The name of the new player.
    ASSERT_TRUE(game.WaitForLoadingThread());
    ASSERT_TRUE(game.StepUntil([&] { return game.CurrentScreenSlot() == SCREEN_LOADING; }, 3000));
    ASSERT_TRUE(game.FinishFade());
    ASSERT_TRUE(game.StepUntil([&] { return game.ClickObject("btnClickHere"); }, 50));
    ASSERT_TRUE(game.FinishFade());
    ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == DialogId::kName; }, 5));
    game.Step(kFade);
    game.Type(u"Anna\r");
    ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == 0; }, 100));
    ASSERT_NE(gCurrentProfile, nullptr);

    // A new player goes straight into the first level, which opens with its start dialog.
    ASSERT_TRUE(game.ClickObject("btnStart"));
    LoadScreen(game);
    auto* level = dynamic_cast<cGame*>(game.app->GetRunningLevel());
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == DialogId::kLevelGoal; }, 10));
    game.Step(kFade);
    game_test::ReadTutorialHints(game);
    ASSERT_TRUE(game.ClickObject("btnPlay"));
    ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == 0; }, 100));
    game.Step(50);

    // The goals are reached; the won day closes with the money minigame, then the result.
    level->stats.scoreTotal = 1000000;
    for (cGoalProgress& goal : level->goals) {
        goal.shown = goal.target;
        if (goal.timerMs > 10 || goal.timerMs == -1) goal.timerMs = 10;
    }
    ASSERT_TRUE(game.StepUntil(
        [&] {
            game_test::ReadTutorialHints(game);
            if (game.TopDialogId() == DialogId::kMoney) game.Click(512, 384);
            return game.TopDialogId() == DialogId::kLevelUp;
        },
        5000));
    level->levelScore = 2000;  // enough for a purchase
    auto* result = dynamic_cast<CDialogLevelUp*>(game.TopDialog());
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(game.StepUntil([&] { return result->GetRevealIndex() >= CDialogLevelUp::kSignRow; }, 600));
    ASSERT_TRUE(game.ClickObject(result->IsAskMode() ? "btnYes" : "btnDone"));
    ASSERT_TRUE(game.StepUntil([&] { return game.CurrentScreenSlot() == SCREEN_SLIDE; }, 300));
    EXPECT_EQ(gCurrentProfile->currentLevel, 1);
    EXPECT_EQ(gCurrentProfile->GetLevelRating(0, 0), 4);
    const int32_t money = gCurrentProfile->money;
    ASSERT_GE(money, 2000);

    // The first story slide, skipped, leads to the map, which plays its intro.
    ASSERT_TRUE(game.FinishFade());
    game.Step(10);
    ASSERT_TRUE(game.ClickObject("btnSkip"));
    ASSERT_TRUE(game.StepUntil([&] { return game.CurrentScreenSlot() == SCREEN_MAP; }, 300));
    ASSERT_TRUE(game.FinishFade());
    auto* map = dynamic_cast<CMapMenu*>(game.app->GetScreen(SCREEN_MAP));
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(game.StepUntil([&] { return map->GetIntroState() == CMapMenu::kIntroReady; }, 3000));
    EXPECT_EQ(map->Points()[0].rating, 4);
    ASSERT_NE(map->GetSelected(), nullptr);
    EXPECT_EQ(map->GetSelected()->level, 1);

    // Play: the shop, where a plant is bought.
    ASSERT_TRUE(game.ClickObject("btnPlay"));
    LoadScreen(game);
    auto* shop = dynamic_cast<CShop*>(game.app->GetScreen(SCREEN_SHOP));
    ASSERT_NE(shop, nullptr);
    cUpgrade* plant = shop->Catalogue().FindUpgrade("plant");
    ASSERT_NE(plant, nullptr);
    game.Step(1);
    game_test::ReadTutorialHints(game);
    const Vector2 marker = ViewWorldToScreen(*shop->GetPreviewWorld(), Vector2(plant->x, plant->y));
    game.Click(int(marker.x), int(marker.y));
    ASSERT_EQ(game.TopDialogId(), DialogId::kBuy);
    game.Step(60);
    ASSERT_TRUE(game.ClickObject("btnOK"));
    ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == 0 && !shop->AreStarsFlying(); }, 600));
    EXPECT_LT(gCurrentProfile->money, money);
    EXPECT_EQ(gCurrentProfile->GetUpgradeLevel(0, plant->id), 1);

    // The shop's play opens the start dialog; its first button opens the restaurant.
    ASSERT_TRUE(game.ClickObject("btnPlay"));
    ASSERT_EQ(game.TopDialogId(), DialogId::kLevelGoal);
    game.Step(kFade);
    game_test::ReadTutorialHints(game);
    ASSERT_TRUE(game.ClickObject("btnMenu"));
    ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == DialogId::kLoadLevel; }, 100));
    LoadScreen(game);
    ASSERT_EQ(game.CurrentScreenSlot(), SCREEN_GAME);
    level = dynamic_cast<cGame*>(game.app->GetScreen(SCREEN_GAME));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->levelNumber, 1);
    ASSERT_NE(level->world, nullptr);
    const cObject* pot = level->world->FindObjectByName("item0_0");
    ASSERT_NE(pot, nullptr);
    EXPECT_FALSE(pot->IsHidden());  // the bought plant stands in the restaurant
}
