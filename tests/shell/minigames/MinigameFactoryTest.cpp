// The minigames the level opens by type, and the stand-in board of those not built yet.
#include <typeinfo>

#include "game/proto/cMenuProto.h"
#include "shell/app/ShellFactories.h"
#include "shell/minigames/CDialogMenu.h"
#include "shell/minigames/CDialogMiniStandIn.h"
#include "shell/minigames/CDialogOrigami.h"
#include "shell/minigames/CDialogTea.h"
#include "tests/shell/minigames/MinigameFixture.h"

using namespace minigame_test;

namespace {

struct TypeCase {
    int type;
    const char* layout;
    int32_t id;
};

const TypeCase kTypes[] = {
    {kMiniTea, "dlgTea", 111},         {kMiniFishtank, "dlgFishtank", 109},
    {kMiniOrigami, "dlgOrigami", 112}, {kMiniFlowers, "dlgFlowers", 120},
    {kMiniCarver, "dlgOrigami", 112},  {kMiniPelmen, "dlgOrigami", 112},  {kMiniBlender, "dlgBlender", 121},
    {kMiniPan, "dlgPan", 122},         {kMiniCookies, "dlgCookies", 124},
    {kMiniShashlik, "dlgShashlik", 126}, {kMiniBento, "dlgBento", 131},
};

}  // namespace

TEST_F(MinigameTest, EveryTypeOpensADialogAndTheStandInsEndMiddlingOnAClick) {
    for (const TypeCase& c : kTypes) {
        SCOPED_TRACE(c.layout);
        level_test::FakeLevelObject object(kObjCustomer, nullptr);
        QueueRequest(c.type, &object);
        MinigameRequest request;
        request.type = c.type;
        request.layoutName = c.layout;
        request.dialogId = c.id;
        request.first = c.type == kMiniMoney ? nullptr : AddCustomer("cat", 2);
        auto* dialog = dynamic_cast<CDialogMiniStandIn*>(CreateMinigame(request));
        ASSERT_NE(dialog, nullptr);
        Show(dialog);
        for (int i = 0; i < 20; ++i) dialog->Update();
        EXPECT_FALSE(dialog->IsPlayOver());
        Click(*dialog, 600, 400);
        ASSERT_GT(RunUntilClosed(*dialog, c.id), 0);
        EXPECT_EQ(object.service, (std::vector<int>{2, -1, 2, 0}));
        services.Flush();
    }
}

TEST_F(MinigameTest, TheLevelOpensTheMenuBoardAndCanEndItFromOutside) {
    MinigameRequest request;
    request.type = kMiniMenu;
    request.layoutName = "dlgMenu";
    request.dialogId = 113;
    request.first = AddCustomer("cat", 1);
    CBaseDialog* dialog = CreateMinigame(request);
    ASSERT_NE(dynamic_cast<CDialogMenu*>(dialog), nullptr);
    Show(dialog);
    ForceFinishMinigameDialog(dialog);
    EXPECT_FALSE(static_cast<CDialogMini*>(dialog)->AppliesResult());

    request.type = kMiniNone;
    EXPECT_EQ(CreateMinigame(request), nullptr);
}

TEST_F(MinigameTest, ABoardWithNothingToClickIsNotOpened) {
    auto* board = dynamic_cast<cMenuProto*>(FindProtoByName("mini_menu"));
    ASSERT_NE(board, nullptr);
    board->normalScale = 0.0f;  // as a file without "normal_scale" gives
    MinigameRequest request;
    request.type = kMiniMenu;
    request.layoutName = "dlgMenu";
    request.dialogId = 113;
    EXPECT_EQ(CreateMinigame(request), nullptr);
}
