// The ice cream, karaoke and money boards in the running game on the built data: a wish opens
// each, the scripted player finishes it by mouse messages through the window procedure, and
// a level whose goals are all reached closes with the money board and then its result.
#include "game/level/LevelWords.h"
#include "game/level/cGame.h"
#include "game/level/cGoalProgress.h"
#include "game/proto/cIcecreemProto.h"
#include "game/proto/cKaraokeProto.h"
#include "game/proto/cMoneyProto.h"
#include "shell/minigames/CDialogIcecreem.h"
#include "shell/minigames/CDialogKaraoke.h"
#include "shell/minigames/CDialogMoney.h"
#include "graphics/memory/MemoryImage.h"
#include "tests/game/level/FakeLevelObject.h"
#include "tests/shell/app/GameAppTestSupport.h"
#include "tests/shell/minigames/RunningLevelFixture.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace {

class IceKaraokeMoneyInLevelTest : public RunningLevelFixture {};

}  // namespace

TEST_F(IceKaraokeMoneyInLevelTest, TheIceCreamBoardIsPlayedPerfectly) {
    level_test::FakeLevelObject customer(kObjCustomer, nullptr);
    auto* ice = dynamic_cast<CDialogIcecreem*>(Open(kMiniIcecreem, &customer));
    ASSERT_NE(ice, nullptr);
    EXPECT_EQ(game.TopDialogId(), 125);
    // Every picture of the built data is there.
    const cIcecreemProto* p = ice->GetProto();
    ASSERT_NE(p, nullptr);
    for (const cIceColour& c : p->colours) EXPECT_TRUE(c.icon != nullptr && c.ball != nullptr);
    for (const MemoryImage* image : {p->back, p->shell, p->button, p->cloud, p->bar, p->arrow}) EXPECT_NE(image, nullptr);
    EXPECT_EQ(p->colours[3].pos, p->bar->GetCellWidth());
    ASSERT_TRUE(minigame_player::PlayToTheEnd(game, *ice));
    EXPECT_EQ(level->openMinigame, nullptr);
    ASSERT_EQ(customer.service.size(), 4u);
    // The right flavour (the object is no customer of the dialog, so the grade is not folded).
    EXPECT_EQ(customer.service[0], 3);
}

TEST_F(IceKaraokeMoneyInLevelTest, TheKaraokeBoardIsPlayedPerfectly) {
    level_test::FakeLevelObject customer(kObjCustomer, nullptr);
    auto* karaoke = dynamic_cast<CDialogKaraoke*>(Open(kMiniKaraoke, &customer));
    ASSERT_NE(karaoke, nullptr);
    EXPECT_EQ(game.TopDialogId(), 110);
    const cKaraokeProto* p = karaoke->GetProto();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->disk, nullptr);
    EXPECT_EQ(float(p->disk->GetCellWidth()), 2.0f * p->radius);
    for (int32_t i = 0; i < cKaraokeProto::kSectors; ++i)
        EXPECT_TRUE(p->right[size_t(i)] != nullptr && p->active[size_t(i)] != nullptr && p->wrong[size_t(i)] != nullptr);
    ASSERT_TRUE(minigame_player::PlayToTheEnd(game, *karaoke));
    ASSERT_EQ(customer.service.size(), 4u);
    EXPECT_EQ(customer.service[0], 4);
}

TEST_F(IceKaraokeMoneyInLevelTest, TheMoneyBoardCatchesEveryCoinForATable) {
    level_test::FakeLevelObject table(kObjTable, nullptr);
    const int scoreBefore = level->levelScore;
    auto* money = dynamic_cast<CDialogMoney*>(Open(kMiniMoney, &table));
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(game.TopDialogId(), 118);
    ASSERT_NE(money->GetProto(), nullptr);
    EXPECT_TRUE(money->GetProto()->front != nullptr && money->GetProto()->back != nullptr);
    ASSERT_TRUE(minigame_player::PlayToTheEnd(game, *money));
    EXPECT_GT(level->levelScore, scoreBefore);
    ASSERT_EQ(table.service.size(), 4u);
    EXPECT_EQ(table.service[3], 0);
}

TEST_F(IceKaraokeMoneyInLevelTest, AWonLevelClosesWithTheMoneyBoardAndThenItsResult) {
    ASSERT_FALSE(level->goals.empty());
    for (cGoalProgress& goal : level->goals) {
        goal.target = 0;
        if (goal.timerMs != -1 || goal.goal->type == kGoalNotLoose) goal.timerMs = 10;
    }
    ASSERT_TRUE(game.StepUntil([&] { return level->openMinigame != nullptr; }, 3000));
    auto* money = dynamic_cast<CDialogMoney*>(level->openMinigame);
    ASSERT_NE(money, nullptr);
    EXPECT_TRUE(level->levelEndMoney);
    // The closing bonus shows one kind of the level.
    EXPECT_NE(money->GetShownKind(0), nullptr);
    EXPECT_EQ(money->GetShownKind(1), nullptr);
    game.Step(52);
    const int scoreBefore = level->levelScore;
    ASSERT_TRUE(minigame_player::PlayToTheEnd(game, *money));
    EXPECT_GT(level->levelScore, scoreBefore);
    ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == 114; }, 200));
    EXPECT_EQ(level->levelPaused, 1);
}
