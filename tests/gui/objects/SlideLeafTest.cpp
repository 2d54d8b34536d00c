// Slide bars: item layout, the limited scroll toward the chosen item, reselecting, the double
// click, the highest selectable index. Leaves: which corners swing, the still first update,
// a leaf without amplitude.
#include <cmath>

#include "gui/objects/sObjLeaf.h"
#include "gui/objects/sObjSlideBar.h"
#include "gui/objects/sObjSprite.h"
#include "tests/gui/objects/ObjectTestSupport.h"

namespace gui_objects_test {
namespace {

// Slots are 300 / 3 = 100 wide, so items 0 to 2 fill the bar and items 3 and 4 start outside it.
class SlideBarTest : public ObjectTest {
protected:
    // Three slots of 100 in a bar 300 wide; five items 100 x 80.
    sObjSlideBar& FiveItems() {
        AddPicture("pic", 100, 80);
        sObjSlideBar& bar = Make<sObjSlideBar>("slideFood", Box(0, 0, 300, 100),
                                               {{"_iNumPict", "3"}, {"_fHeightPic", "80"}}, &Root());
        bar.SetListener(&listener_);
        for (const char* name : {"a", "b", "c", "d", "e"}) EXPECT_TRUE(bar.AddItem(name, "pic"));
        return bar;
    }
};

TEST_F(SlideBarTest, ItemsSitInTheirSlots) {
    sObjSlideBar& bar = FiveItems();
    EXPECT_EQ(bar.GetCount(), 5);
    EXPECT_FLOAT_EQ(bar.GetSlotSize(), 100.0f);
    // The item fills its slot in width and is centred in height: (100 - 80) / 2 = 10.
    EXPECT_EQ(bar.GetItem(0)->GetRestCorners(), Box(0, 10, 100, 80));
    // Centres lie at index * 100 + 50, so item 4 is at 450, beyond the bar's right edge at 300.
    EXPECT_EQ(bar.GetItem(4)->GetRestCentre(), (sPoint{450, 50}));
    EXPECT_EQ(bar.GetItem(4)->GetDrawnCorners(), bar.GetItem(4)->GetRestCorners());
    EXPECT_TRUE(bar.IsItemInside(*bar.GetItem(2)));
    EXPECT_FALSE(bar.IsItemInside(*bar.GetItem(3)));
    // An unknown picture key is refused and leaves the count as it was.
    EXPECT_FALSE(bar.AddItem("x", "no such key"));
    EXPECT_EQ(bar.GetCount(), 5);
}

TEST_F(SlideBarTest, ScrollTowardTheLastItemStopsAtTheEnd) {
    sObjSlideBar& bar = FiveItems();
    // Selection is limited to index 0 by default, so the limit is raised before item 4 can be
    // chosen.
    bar.SetHighestSelectableIndex(4);
    bar.SelectIndex(4);
    // The last item may come no further left than 300 - 50: a scroll of 200, not 300.
    EXPECT_EQ(bar.GetScrollCountdown(), 2 + 40);
    // Centring item 4 would take 450 - 150 = 300, but the end limit leaves 450 - 250 = 200. That
    // is spread evenly over the 42 updates, and negative because the items move left.
    EXPECT_FLOAT_EQ(bar.GetScrollStep(), -200.0f / 42.0f);
    // More updates than the countdown holds, to show that the items stop moving when it reaches 0.
    for (int32_t n = 1; n <= 60; ++n) bar.Update(n);
    EXPECT_NEAR(bar.GetItem(4)->GetRestCentre().x, 250.0f, 0.01f);
    EXPECT_EQ(bar.GetScrollCountdown(), 0);
    EXPECT_EQ(listener_.events, std::vector<std::string>{"slide slideFood e 4 1"});
    EXPECT_FLOAT_EQ(bar.GetPosition(), 1.0f);
    // The chosen item grew by 1.2 and stays so.
    const sQuad& grown = bar.GetItem(4)->GetRestCorners();
    EXPECT_NEAR(grown[1].x - grown[0].x, 120.0f, 0.01f);
}

TEST_F(SlideBarTest, ReselectingAndTheSelectableLimit) {
    sObjSlideBar& bar = FiveItems();
    bar.SelectIndex(1);  // above the highest selectable index (0)
    EXPECT_FALSE(bar.HasSelection());
    bar.SelectIndex(0);
    bar.SelectIndex(0);
    bar.SelectIndex(-1);
    bar.SelectIndex(9);
    // One event for five calls: choosing the selected item again, an index above the limit, -1 and
    // 9 all report nothing.
    EXPECT_EQ(listener_.events, std::vector<std::string>{"slide slideFood a 0 1"});
    // Item 0 is already as far right as it may come, so there is no distance to scroll, yet the
    // countdown still runs its basic 40.
    EXPECT_EQ(bar.GetScrollCountdown(), 40);
    // The one before shrinks back when another is chosen.
    bar.SetHighestSelectableIndex(4);
    // Fifty updates outlast the countdown of 40, so item 0 has finished growing before the next
    // one is chosen.
    for (int32_t n = 1; n <= 50; ++n) bar.Update(n);
    bar.SelectNext();
    for (int32_t n = 1; n <= 50; ++n) bar.Update(n);
    const sQuad& back = bar.GetItem(0)->GetRestCorners();
    EXPECT_NEAR(back[1].x - back[0].x, 100.0f, 0.01f);
    bar.SelectByName("d");
    EXPECT_EQ(bar.GetSelectedIndex(), 3);
    bar.SelectPrevious();
    EXPECT_EQ(bar.GetSelectedIndex(), 2);
}

TEST_F(SlideBarTest, ClicksSelectAndDoubleClicksReportTheSelection) {
    sObjSlideBar& bar = FiveItems();
    bar.SetHighestSelectableIndex(4);
    EXPECT_FALSE(bar.MouseDown(50, 50, 1)) << "without the capture";
    // The move takes the capture that a press needs.
    bar.MouseMove(50, 50);
    EXPECT_TRUE(bar.MouseDown(50, 50, 1));
    // The pointer is over item 1, yet a double click reports the item already selected, index 0,
    // with kind 2. It does not choose a new one.
    EXPECT_TRUE(bar.MouseDown(150, 50, 2));
    // An item sticking out of the bar is no hit.
    EXPECT_TRUE(bar.MouseDown(350, 50, 1));
    EXPECT_EQ(listener_.events, (std::vector<std::string>{"slide slideFood a 0 1", "slide slideFood a 0 2"}));
}

TEST_F(SlideBarTest, PositionWithOneItem) {
    AddPicture("pic", 10, 10);
    // Zero slots and a single item are the cases where a slot size, or a position taken as index
    // over count - 1, would divide by zero. Both results must stay finite. The bar has no listener
    // either, and selecting still works.
    sObjSlideBar& bar = Make<sObjSlideBar>("slide", Box(0, 0, 300, 100), {{"_iNumPict", "0"}});
    bar.AddItem("only", "pic");
    bar.SelectIndex(0);
    EXPECT_EQ(bar.GetPosition(), 0.0f);
    EXPECT_EQ(bar.GetScrollCountdown(), 40);
    EXPECT_TRUE(std::isfinite(bar.GetScrollStep()));
}

class LeafTest : public ObjectTest {
protected:
    // The flags name the corners that may swing. The centre (110, 100) is the middle of the leaf's
    // top edge, as if it hung from there.
    sObjLeaf& Leaf(const Properties& flags, const char* amplitude = "0.5") {
        AddPicture("leaf", 20, 40);
        Properties p = {{"_keyImg", "leaf"}, {"_fAltitudeMax", amplitude}, {"_fVelMax", "0.2"},
                        {"_fCenterX", "110"}, {"_fCenterY", "100"}, {"_fTimeOne", "1"}};
        p.insert(p.end(), flags.begin(), flags.end());
        return Make<sObjLeaf>("leaf", Box(100, 100, 20, 40), p);
    }
};

TEST_F(LeafTest, OnlyTheFlaggedCornersSwing) {
    sObjLeaf& leaf = Leaf({{"_iLeft_down", "1"}, {"_iRight_down", "1"}});
    // A copy, since the leaf changes its own corners with later updates.
    const sQuad rest = leaf.GetRestCorners();
    leaf.Update(1);
    EXPECT_EQ(leaf.GetRestCorners(), rest) << "the first update starts a swing";
    EXPECT_GT(leaf.GetAmplitude(), 0.0f);
    bool moved = false;
    for (int32_t n = 2; n < 60; ++n) {
        leaf.Update(n);
        const sQuad& now = leaf.GetRestCorners();
        // Corners 0 and 1 are the top ones and carry no flag, so they must match exactly at each
        // step.
        EXPECT_EQ(now[0], rest[0]);
        EXPECT_EQ(now[1], rest[1]);
        // Collected over the whole run, because a swinging corner may pass through its rest
        // position in a single update.
        moved = moved || !(now[2] == rest[2]) || !(now[3] == rest[3]);
    }
    EXPECT_TRUE(moved);
}

TEST_F(LeafTest, LeavesThatNeverMove) {
    // This leaf has an amplitude but no corner to apply it to. The next has a flagged corner but
    // an amplitude of 0, for which the phase step must be 0.
    sObjLeaf& noFlags = Leaf({});
    sObjLeaf& noAmplitude = Leaf({{"_iLeft_down", "1"}}, "0");
    // Both leaves are made with the same box, so one rest quad serves for both.
    const sQuad rest = noFlags.GetRestCorners();
    for (int32_t n = 1; n < 300; ++n) {
        noFlags.Update(n);
        noAmplitude.Update(n);
    }
    EXPECT_EQ(noFlags.GetRestCorners(), rest);
    EXPECT_EQ(noAmplitude.GetRestCorners(), rest);
    EXPECT_EQ(noAmplitude.GetPhaseStep(), 0.0f);
}

TEST_F(LeafTest, SwingTimeDefaultsToFiveSeconds) {
    // Made directly because the helper sets `_fTimeOne`, and the default applies only without it.
    sObjLeaf& leaf = Make<sObjLeaf>("leaf", Box(0, 0, 10, 10), {{"_fAltitudeMax", "0.5"}});
    leaf.Update(1);
    EXPECT_FLOAT_EQ(leaf.GetSwingTotal(), 5.0f);
}

}  // namespace
}  // namespace gui_objects_test
