// The minigames the level opens by type.
#include "game/proto/cMenuProto.h"
#include "shell/app/ShellFactories.h"
#include "shell/minigames/CDialogMenu.h"
#include "tests/shell/minigames/MinigameFixture.h"

using namespace minigame_test;

TEST_F(MinigameTest, TheLevelOpensTheMenuBoardAndCanEndItFromOutside) {
    MinigameRequest request;
    request.type = kMiniMenu;
    request.layoutName = "dlgMenu";
    request.dialogId = 113;
    request.first = AddCustomer("cat", 1);
    CBaseDialog* dialog = CreateMinigame(request);
    ASSERT_NE(dynamic_cast<CDialogMenu*>(dialog), nullptr);
    Show(dialog);
    // Ended this way, the board reports that its result is not to be applied.
    ForceFinishMinigameDialog(dialog);
    EXPECT_FALSE(static_cast<CDialogMini*>(dialog)->AppliesResult());

    // Only the type changes; layout, id and customer stay as they were when the board opened, so
    // the null comes from the type alone.
    request.type = kMiniNone;
    EXPECT_EQ(CreateMinigame(request), nullptr);
}

TEST_F(MinigameTest, ABoardWithNothingToClickIsNotOpened) {
    auto* board = dynamic_cast<cMenuProto*>(FindProtoByName("mini_menu"));
    ASSERT_NE(board, nullptr);
    // Changes the loaded prototype in place, over the 1 from menu.ini; the fixture loads a new
    // database for each test.
    board->normalScale = 0.0f;  // as a file without "normal_scale" gives
    EXPECT_EQ(FromFactory(kMiniMenu, "dlgMenu", 113), nullptr);
}
