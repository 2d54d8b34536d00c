// A minigame in the running game: the level asks the application for the dialog, the board
// of the built data is played by mouse messages through the window procedure, and the result
// reaches the object that waited for it.
#include "game/level/LevelWords.h"
#include "game/level/cGame.h"
#include "shell/minigames/CDialogMenu.h"
#include "tests/game/level/FakeLevelObject.h"
#include "tests/shell/app/GameAppTestSupport.h"
#include "tests/shell/minigames/RunningLevelFixture.h"

namespace {

class MinigameInLevelTest : public RunningLevelFixture {};

}  // namespace

TEST_F(MinigameInLevelTest, TheMenuBoardTakesAnOrderByMouse) {
    level_test::FakeLevelObject table(kObjTable, nullptr);
    auto* menu = dynamic_cast<CDialogMenu*>(Open(kMiniMenu, &table));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(game.TopDialogId(), 113);
    // The first place of the column.
    const cMenuEntry* first = nullptr;
    for (const cMenuEntry& e : menu->GetEntries())
        if (first == nullptr || e.y < first->y) first = &e;
    ASSERT_NE(first, nullptr);
    ASSERT_GT(first->width, 0.0f);
    game.Click(int(first->x), int(first->y));
    EXPECT_TRUE(menu->IsChosen());
    const int32_t dish = menu->GetKind();
    EXPECT_EQ(dish, first->index);
    ASSERT_TRUE(game.StepUntil([&] { return level->openMinigame == nullptr; }, 500));
    ASSERT_EQ(table.service.size(), 4u);
    EXPECT_EQ(table.service[1], dish);
    EXPECT_EQ(game.TopDialogId(), 0);
}
