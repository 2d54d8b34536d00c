// The screen base: building from a layout, input routing through the root's capture, dirty
// marks.
#include <gtest/gtest.h>

#include "gui/screens/CBaseMenu.h"
#include "tests/gui/screens/ScreenFixture.h"

using screen_test::ClickObject;

namespace {

struct RecordingMenu : CBaseMenu {
    std::vector<std::string> clicks;
    int backgroundDowns = 0;
    RecordingMenu() : CBaseMenu("mnTest") {}
    void OnClick(std::string name) override { clicks.push_back(name); }
    void OnBackgroundMouseDown(int32_t, int32_t, int32_t) override { ++backgroundDowns; }
};

struct MenuFixture : ::testing::Test {
    FakeGuiServices services;
    screen_test::LayoutData data;
    RecordingMenu menu;
    ClickObject* a = nullptr;
    ClickObject* inner = nullptr;
    ClickObject* b = nullptr;

    MenuFixture() {
        sObj* root = menu.Objects()[0];
        a = new ClickObject("btnA", root, 100, 100);
        inner = new ClickObject("btnInner", a, 102, 102);
        b = new ClickObject("btnB", root, 200, 100);
        for (sObj* o : {static_cast<sObj*>(a), static_cast<sObj*>(inner), static_cast<sObj*>(b)}) {
            menu.Objects().push_back(o);
        }
        menu.OnAddedToManager(nullptr);
    }
};

}  // namespace

TEST_F(MenuFixture, AddingGivesIndexListenerAndCapture) {
    ASSERT_EQ(menu.GetObjects().size(), 4u);
    EXPECT_EQ(menu.GetObjects()[0]->GetName(), "mnTest");
    EXPECT_EQ(b->GetIndex(), 3u);
    EXPECT_EQ(b->GetListener(), &menu);
    // Each parent starts with its last child as capturing object.
    EXPECT_EQ(menu.GetObjects()[0]->GetCapture(), b);
    EXPECT_EQ(a->GetCapture(), inner);
}

TEST_F(MenuFixture, MouseButtonsReachOnlyTheRootsCapture) {
    menu.MouseDown(205, 105, 1);
    EXPECT_EQ(menu.clicks, (std::vector<std::string>{"btnB"}));
    a->TakeCapture();
    menu.MouseDown(103, 103, 1);  // over the grandchild too
    EXPECT_EQ(menu.clicks, (std::vector<std::string>{"btnB", "btnA"}));
    EXPECT_TRUE(inner->downs.empty());
    menu.MouseDown(500, 500, 1);  // nobody takes it
    EXPECT_EQ(menu.backgroundDowns, 1);
    // Keys and moves go to every object.
    menu.KeyDown(65);
    menu.MouseMove(1, 2);
    EXPECT_EQ(inner->keys, (std::vector<int32_t>{65}));
    EXPECT_EQ(inner->moves.size(), 1u);
}

TEST_F(MenuFixture, OddUpdatesMarkNothingWhileNoFadeRuns) {
    struct Case {
        bool fade;
        bool dirtyOnOdd;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        services.fadeRunning = c.fade;
        menu.mUpdateCount = 0;
        menu.mDirty = false;
        menu.Update();  // count 1
        EXPECT_EQ(menu.mDirty, c.dirtyOnOdd) << c.fade;
        menu.mDirty = false;
        menu.Update();  // count 2
        EXPECT_TRUE(menu.mDirty) << c.fade;
    }
}

TEST_F(MenuFixture, WithTheFocusHoverFollowsAStillPointer) {
    services.mouseX = 7;
    services.mouseY = 8;
    menu.Update();
    EXPECT_TRUE(a->moves.empty());
    menu.mFocused = true;
    menu.Update();
    ASSERT_EQ(a->moves.size(), 1u);
    EXPECT_EQ(a->moves[0], (sPoint{7, 8}));
}

TEST(CBaseMenuMissingLayoutTest, AnUnknownLayoutLeavesAWorkingEmptyScreen) {
    FakeGuiServices services;
    screen_test::LayoutData data;
    CBaseMenu menu("mnNothing");
    EXPECT_TRUE(menu.GetObjects().empty());
    menu.OnAddedToManager(nullptr);
    menu.MouseDown(1, 1, 1);
    menu.MouseWheel(1);
    menu.Update();
}
