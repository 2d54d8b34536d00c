// The menu board: the order of the dishes by the cook's progress, hover, press and release,
// the customers' liking as the grade, the dish as the result's kind, and forced ends.
#include "game/proto/cMenuProto.h"
#include "game/tutorial/cTutorial.h"
#include "shell/minigames/CDialogMenu.h"
#include "tests/shell/minigames/MinigameFixture.h"

using namespace minigame_test;

namespace {

constexpr int32_t kMenuId = 113;

// Dish centres: x 500, the column from y 150, 100 apart; hit boxes 80 x 60.
struct MenuTest : MinigameTest {
    MenuTest() {
        SetLiking("cat", {0, 1, 2, 3, 4, 2});
        SetLiking("dog", {4, 3, 2, 1, 0, 2});
    }
    CDialogMenu* Open(cCustomer* first, cCustomer* second = nullptr) {
        return Show(new CDialogMenu("dlgMenu", kMenuId, first, second, nullptr));
    }
    // The centre of a dish's place on the board.
    static std::pair<int32_t, int32_t> At(const CDialogMenu& menu, int32_t dish) {
        const cMenuEntry& e = menu.GetEntries()[size_t(dish)];
        return {int32_t(e.x), int32_t(e.y)};
    }
    static void ClickDish(CDialogMenu& menu, int32_t dish) {
        const auto [x, y] = At(menu, dish);
        Click(menu, x, y);
    }
    std::vector<int32_t> ColumnOrder(const CDialogMenu& menu) {
        std::vector<std::pair<float, int32_t>> places;
        for (const cMenuEntry& e : menu.GetEntries()) places.push_back({e.y, e.index});
        std::sort(places.begin(), places.end());
        std::vector<int32_t> order;
        for (const auto& p : places) order.push_back(p.second);
        return order;
    }
    level_test::FakeLevelObject table{kObjTable, nullptr};
};

}  // namespace

TEST_F(MenuTest, TheBoardLoadsItsPrototype) {
    auto* proto = dynamic_cast<cMenuProto*>(FindProtoByName("mini_menu"));
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(proto->x, 500.0f);
    EXPECT_EQ(proto->stepY, 100.0f);
    EXPECT_EQ(proto->shadowY, 5.0f);
    EXPECT_FLOAT_EQ(proto->selectScale, 1.1f);
    ASSERT_NE(proto->cookIcon, nullptr);
    EXPECT_EQ(proto->cookIcon->GetCellHeight(), 30);
}

TEST_F(MenuTest, ReadyDishesComeFirstThenThoseCookingThenTheIdleOnes) {
    CDialogMenu* idle = Open(AddCustomer("cat", 1));
    EXPECT_EQ(ColumnOrder(*idle), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(idle->GetEntries()[0].y, 150.0f);
    EXPECT_EQ(idle->GetEntries()[5].y, 650.0f);
    // The hit box is the idle plate round the centre.
    EXPECT_EQ(idle->EntryAt(460, 120), &idle->GetEntries()[0]);
    EXPECT_EQ(idle->EntryAt(540, 150), nullptr);
    EXPECT_EQ(idle->EntryAt(500, 180), nullptr);

    gDishStates[2] = 1024;
    gDishStates[5] = 1024;
    gDishStates[0] = 512;
    CDialogMenu* mixed = Open(AddCustomer("cat", 1));
    EXPECT_EQ(ColumnOrder(*mixed), (std::vector<int32_t>{2, 5, 0, 1, 3, 4}));
    // Places stay when the cook moves on.
    gDishStates[1] = 1024;
    mixed->Update();
    EXPECT_EQ(ColumnOrder(*mixed), (std::vector<int32_t>{2, 5, 0, 1, 3, 4}));
    int32_t x = 0, y = 0;
    ASSERT_TRUE(mixed->FindCookingDish(x, y));
    EXPECT_EQ(y, 350);
    ASSERT_TRUE(mixed->FindReadyDish(x, y));
    EXPECT_EQ(y, 450);  // dish 1, now the first ready one in dish order, at its old place
    ASSERT_TRUE(mixed->FindIdleDish(x, y));
    EXPECT_EQ(y, 550);
}

struct OrderCase {
    int32_t dish;
    int32_t finalGrade;
    int32_t reward;  // tip base
};

TEST_F(MenuTest, TheOrderedDishIsGradedByTheCustomersLiking) {
    // The cat likes dish 4 best (4), dish 3 well (3), dish 2 so-so (2), dish 1 badly (1).
    const OrderCase cases[] = {{4, 4, 10}, {3, 4, 10}, {2, 2, 10}, {1, 0, 0}, {0, 0, 0}};
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.dish);
        level_test::FakeLevelObject object(kObjTable, nullptr);
        QueueRequest(kMiniMenu, &object);
        CDialogMenu* menu = Open(AddCustomer("cat", 2));
        EXPECT_EQ(menu->GetGrade(0), 1);
        ClickDish(*menu, c.dish);
        EXPECT_TRUE(menu->IsChosen());
        EXPECT_EQ(menu->GetReward(0), c.reward);
        EXPECT_EQ(menu->GetKind(), c.dish);
        ASSERT_GT(RunUntilClosed(*menu, kMenuId), 0);
        const int32_t bonus = c.finalGrade > 2 ? 1 : (c.finalGrade == 2 ? 0 : -1);
        EXPECT_EQ(object.service, (std::vector<int>{c.finalGrade, c.dish, 1, (2 + bonus) * c.reward}));
        services.Flush();
    }
}

TEST_F(MenuTest, EachCustomerOfAPairFollowsItsOwnLiking) {
    QueueRequest(kMiniMenu, &table);
    CDialogMenu* menu = Open(AddCustomer("cat", 1), AddCustomer("dog", 3));
    const auto [x, y] = At(*menu, 0);
    Move(*menu, x, y);
    EXPECT_EQ(menu->GetGrade(0), 0);
    EXPECT_EQ(menu->GetGrade(1), 4);
    EXPECT_EQ(menu->GetKind(), 0);
    // Off every dish: the portraits keep the last dish's liking.
    Move(*menu, 100, 100);
    EXPECT_EQ(menu->GetHovered(), nullptr);
    EXPECT_EQ(menu->GetGrade(1), 4);
    ClickDish(*menu, 3);
    ASSERT_GT(RunUntilClosed(*menu, kMenuId), 0);
    // Cat: 3 -> 4 with 10; dog: 1 -> 0 without a tip.
    EXPECT_EQ(table.service, (std::vector<int>{4, 3, 0, (1 + 1) * 10}));
}

TEST_F(MenuTest, APressFollowsThePointerToTheDishItIsReleasedOn) {
    CDialogMenu* menu = Open(AddCustomer("cat", 1));
    const auto [x0, y0] = At(*menu, 0);
    const auto [x2, y2] = At(*menu, 2);
    Move(*menu, x0, y0);
    menu->MouseDown(x0, y0, 1);
    EXPECT_EQ(menu->GetPressed(), &menu->GetEntries()[0]);
    menu->MouseDrag(x2, y2);
    EXPECT_FALSE(menu->GetEntries()[0].pressed);
    EXPECT_TRUE(menu->GetEntries()[2].pressed);
    menu->MouseUp(x2, y2, 1);
    EXPECT_TRUE(menu->IsChosen());
    EXPECT_EQ(menu->GetKind(), 2);
}

TEST_F(MenuTest, AReleaseOverEmptySpaceLeavesThePressPending) {
    CDialogMenu* menu = Open(AddCustomer("cat", 1));
    const auto [x1, y1] = At(*menu, 1);
    const auto [x4, y4] = At(*menu, 4);
    Move(*menu, x1, y1);
    menu->MouseDown(x1, y1, 1);
    menu->MouseDrag(200, 200);
    menu->MouseUp(200, 200, 1);
    EXPECT_FALSE(menu->IsChosen());
    ASSERT_NE(menu->GetPressed(), nullptr);
    // The next dish the pointer reaches is drawn pressed although the button is up; a further
    // press changes nothing; releasing on it orders it.
    Move(*menu, x4, y4);
    EXPECT_TRUE(menu->GetEntries()[4].pressed);
    menu->MouseDown(x4, y4, 1);
    EXPECT_EQ(menu->GetPressed(), &menu->GetEntries()[4]);
    menu->MouseUp(x4, y4, 1);
    EXPECT_TRUE(menu->IsChosen());
    EXPECT_EQ(menu->GetKind(), 4);
}

TEST_F(MenuTest, APressBesideTheDishesOrdersNothing) {
    CDialogMenu* menu = Open(AddCustomer("cat", 1));
    const auto [x, y] = At(*menu, 3);
    Move(*menu, 200, 200);
    menu->MouseDown(200, 200, 1);
    menu->MouseDrag(x, y);
    menu->MouseUp(x, y, 1);
    EXPECT_FALSE(menu->IsChosen());
    EXPECT_EQ(menu->GetPressed(), nullptr);
    EXPECT_EQ(menu->GetHovered(), &menu->GetEntries()[3]);
}

TEST_F(MenuTest, OnceADishIsChosenTheBoardTakesNoMoreInput) {
    QueueRequest(kMiniMenu, &table);
    CDialogMenu* menu = Open(AddCustomer("cat", 1));
    ClickDish(*menu, 4);
    ClickDish(*menu, 0);
    EXPECT_EQ(menu->GetKind(), 4);
    EXPECT_EQ(menu->GetGrade(0), 4);
    menu->Update();
    ClickDish(*menu, 1);
    EXPECT_EQ(menu->GetKind(), 4);
    // While it fades out neither.
    while (!menu->IsClosing()) menu->Update();
    ClickDish(*menu, 1);
    EXPECT_EQ(menu->GetKind(), 4);
    EXPECT_EQ(menu->GetHovered(), &menu->GetEntries()[4]);
}

TEST_F(MenuTest, AForcedEndBeforeOrderingMarksBothWrongAndSurvivesTheCustomersLeaving) {
    QueueRequest(kMiniMenu, &table);
    CDialogMenu* menu = Open(AddCustomer("cat", 2), AddCustomer("dog", 2));
    const auto [x, y] = At(*menu, 2);
    Move(*menu, x, y);
    menu->ForceFinish();
    EXPECT_EQ(menu->GetGrade(0), 0);
    EXPECT_EQ(menu->GetGrade(1), 0);
    EXPECT_EQ(menu->GetKind(), 2);
    level->customers.clear();
    owned.clear();
    // Input after the end does nothing.
    ClickDish(*menu, 4);
    EXPECT_FALSE(menu->IsChosen());
    ASSERT_GT(RunUntilClosed(*menu, kMenuId), 0);
    EXPECT_TRUE(table.service.empty());
    EXPECT_TRUE(level->tasks.minigameRequests.empty());

    CDialogMenu* untouched = Open(AddCustomer("cat", 2));
    untouched->ForceFinish();
    EXPECT_EQ(untouched->GetKind(), -1);
}

TEST_F(MenuTest, ValuesThatCouldOnlyHideTheBoardReadAsZero) {
    dir.WriteFile("data/mini/hostile.ini", "[main]\nx=inf\ny=nan\nstep_y=-1e9\nnormal_scale=1e38\nselect_scale=2\n");
    cMenuProto proto;
    proto.Load("data\\mini\\hostile.ini", 0.0f, 1.0f);
    EXPECT_EQ(proto.x, 0.0f);
    EXPECT_EQ(proto.y, 0.0f);
    EXPECT_EQ(proto.stepY, 0.0f);
    EXPECT_EQ(proto.normalScale, 0.0f);
    EXPECT_EQ(proto.selectScale, 2.0f);
    EXPECT_FALSE(proto.IsPlayable());
}

// The board's first hint says the faces follow the dish under the pointer: while it holds
// the clicks, they do follow it, and a click orders nothing.
TEST_F(MenuTest, TheFacesFollowThePointerWhileAHintHoldsTheClicks) {
    cTutorialStep hint;
    hint.index = tutorial_step::kMiniMenu;
    hint.name = TutorialStepName(hint.index);
    hint.next = true;
    hint.message.hasNext = true;
    Tutorial().SetSteps({hint});
    profile.tips = 1;
    QueueRequest(kMiniMenu, &table);
    CDialogMenu* menu = Open(AddCustomer("cat", 1), AddCustomer("dog", 3));
    ASSERT_NE(Tutorial().GetActive(), nullptr) << "the board's start shows its hint";
    const auto [x, y] = At(*menu, 4);
    Move(*menu, x, y);
    EXPECT_EQ(menu->GetGrade(0), 4);
    EXPECT_EQ(menu->GetGrade(1), 0);
    Click(*menu, x, y);
    EXPECT_FALSE(menu->IsChosen());
    Tutorial().SetSteps({});
}
