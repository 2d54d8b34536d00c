// List boxes: scrolling and selection by the numbers, the wheel, hover and clicks, rows of
// height 0. Progress bars: easing toward the target, the value of a pointed point on the
// approximate axis length, dragging, a bar whose axis has no length.
#include <cmath>

#include "graphics/context/Graphics.h"
#include "gui/objects/sObjListbox.h"
#include "gui/objects/sObjProgress.h"
#include "gui/objects/sObjSprite.h"
#include "tests/gui/objects/ObjectTestSupport.h"

namespace gui_objects_test {
namespace {

// Lists here get their row height from the font, 20, unless a selector picture sets it. A box 60
// high therefore shows three rows at a time.
class ListTest : public ObjectTest {
protected:
    // The base set-up runs first. The font is registered before a test makes a list, since
    // `_sFont` is looked up by name when the properties are applied.
    void SetUp() override {
        ObjectTest::SetUp();
        services_.fonts["FONT_TEXT"] = &font_;
    }
    // Five rows of height 20 in a box 60 high at y 100.
    sObjListbox& FiveRows() {
        sObjListbox& list = Make<sObjListbox>("listPlayers", Box(10, 100, 200, 60), {{"_sFont", "FONT_TEXT"}}, &Root());
        list.SetListener(&listener_);
        // Adding a row also selects it and scrolls it into view, so the list comes back with row 4
        // selected. Its offset is then 60 - 5 * 20 = -40. These selections are not reported to the
        // listener.
        for (const char16_t* name : {u"Ann", u"Bob", u"Cid", u"Dee", u"Eve"}) list.AddItem(name);
        return list;
    }
    // The services keep only the address of this font. `TearDown` destroys the lists before the
    // fixture's members go, so no list outlives it.
    FixedFont font_{10, 20, 16};
};

TEST_F(ListTest, ScrollingTable) {
    struct Case {
        const char* what;
        int32_t selectFirst;
        bool up;
        int32_t step;
        // The return value describes the state before the step. Scrolling up gives the old offset
        // of row 0, and scrolling down gives how many pixels still lay below the box. A result of
        // 0 means there was nothing to scroll.
        int32_t result;
        int32_t scroll;
    };
    // With 100 pixels of rows in a box of 60 the offset runs from 0 down to -40. Starting at 0,
    // scrolling down by 20 returns 40 and leaves -20. A step need not match the row height: -40 +
    // 25 stops at -15, in the middle of a row.
    const Case cases[] = {
        {"up after Select(4)", 4, true, 20, -40, -20},
        {"down at 0 with row 4 below", 0, false, 20, 40, -20},
        {"up with row 0 shown", 0, true, 20, 0, 0},
        {"down with row 4 shown", 4, false, 20, 0, -40},
        {"up by a larger step", 4, true, 25, -40, -15},
    };
    // Each case gets a list of its own, because a scroll changes the offset the next case would
    // start from.
    for (const Case& c : cases) {
        sObjListbox& list = FiveRows();
        list.Select(c.selectFirst);
        const int32_t r = c.up ? list.ScrollUp(c.step) : list.ScrollDown(c.step);
        EXPECT_EQ(r, c.result) << c.what;
        EXPECT_EQ(list.GetScrollOffset(), c.scroll) << c.what;
    }
}

TEST_F(ListTest, SelectingScrollsTheRowIntoView) {
    sObjListbox& list = FiveRows();
    EXPECT_EQ(list.GetSelectedRow(), 4);
    EXPECT_EQ(list.GetScrollOffset(), -40);
    EXPECT_EQ(list.RowOffset(0), -40);
    // At offset -40, row 1 starts at 20 - 40 = -20, above the box. The list scrolls just far
    // enough to put it at the top, which is offset -20.
    list.Select(1);
    EXPECT_EQ(list.GetScrollOffset(), -20);
    list.Select(7);  // out of range: ignored
    EXPECT_EQ(list.GetSelectedRow(), 1);
    // Row 3 starts at 60 - 20 = 40 and ends at 60, so it already fits in the box.
    list.SelectByText(u"Dee");
    EXPECT_EQ(list.GetSelectedText(), u"Dee");
    list.AddItem(u"");  // ignored
    EXPECT_EQ(list.GetItems().size(), 5u);
}

TEST_F(ListTest, RemovingAndClearing) {
    sObjListbox& list = Make<sObjListbox>("listPlayers", Box(10, 100, 200, 60), {{"_sFont", "FONT_TEXT"}});
    list.AddItem(u"a");
    list.AddItem(u"b");
    list.AddItem(u"c");
    list.Select(1);
    // The selection is an index and does not follow its item. Row 1 was "b", and after row 0 goes
    // the same index names "c".
    list.RemoveItem(0);
    EXPECT_EQ(list.GetSelectedRow(), 1);
    EXPECT_EQ(list.GetSelectedText(), u"c");
    // A text that is not in the list removes nothing.
    list.RemoveItemByText(u"zzz");
    EXPECT_EQ(list.GetItems().size(), 2u);
    list.RemoveItemByText(u"b");
    list.RemoveItemByText(u"c");
    // Once the last row is gone the selection falls back to -1, the selected text is empty, and
    // scrolling either way reports 0.
    EXPECT_EQ(list.GetSelectedRow(), -1);
    EXPECT_EQ(list.GetSelectedText(), u"");
    EXPECT_EQ(list.ScrollUp(20), 0);
    EXPECT_EQ(list.ScrollDown(20), 0);

    sObjListbox& five = FiveRows();
    five.Clear();
    EXPECT_EQ(five.GetScrollOffset(), -40) << "Clear keeps the scroll";
    five.AddItem(u"new");
    // The new row becomes row 0 and is selected. At the kept offset of -40 it would lie above the
    // box, so selecting it brings the offset back to 0.
    EXPECT_EQ(five.GetSelectedRow(), 0);
    EXPECT_EQ(five.GetScrollOffset(), 0);
}

TEST_F(ListTest, PointerHoverClickAndWheel) {
    sObjListbox& list = FiveRows();  // scrolled to -40: row 2 at the top
    // The point lies 5 below the top of the box. Adding the 40 scrolled away gives 45, and 45 / 20
    // is row 2. Hovering also takes the capture, which the test checks before it presses.
    list.MouseMove(50, 105);
    EXPECT_EQ(list.GetHoverRow(), 2);
    EXPECT_EQ(Root().GetCapture(), &list);
    EXPECT_TRUE(list.MouseDown(50, 105, 1));
    EXPECT_EQ(list.GetSelectedRow(), 2);
    EXPECT_TRUE(list.MouseDown(50, 105, 1)) << "the selected row reports again";
    // Exactly two texts, one for each press: the five rows added with the listener already set
    // reported nothing.
    ASSERT_EQ(listener_.texts.size(), 2u);
    EXPECT_EQ(listener_.texts[0], u"Cid");
    // The choice is made on the press, so the release is not handled.
    EXPECT_FALSE(list.MouseUp(50, 105, 1));
    // A positive wheel amount scrolls up toward row 0, a negative one back down, by that many
    // pixels.
    list.MouseWheel(0, 0, 20);
    EXPECT_EQ(list.GetScrollOffset(), -20);
    list.MouseWheel(0, 0, -20);
    EXPECT_EQ(list.GetScrollOffset(), -40);
    // The box ends at x 210. Leaving it clears the hover row, and a press out there is refused.
    list.MouseMove(500, 105);
    EXPECT_EQ(list.GetHoverRow(), -1);
    EXPECT_FALSE(list.MouseDown(500, 105, 1));
}

TEST_F(ListTest, RowsOfHeightZeroCannotBePointedAt) {
    // No known font and no selector: the rows have no height.
    sObjListbox& list = Make<sObjListbox>("listPlayers", Box(10, 100, 200, 60), {{"_sFont", "FONT_NONE"}}, &Root());
    EXPECT_EQ(list.GetRowHeight(), 0);
    list.AddItem(u"a");
    // The point is inside the box, which spans y 100 to 160, so the missing row height is what
    // rules out a hit. Finding a row by dividing by that height would be a division by zero.
    list.MouseMove(50, 130);
    EXPECT_EQ(list.GetHoverRow(), -1);
    EXPECT_FALSE(list.MouseDown(50, 130, 1));
    // No expectation follows: the wheel just has to return when the rows add up to no height.
    list.MouseWheel(0, 0, -5);
}

TEST_F(ListTest, SelectorCelHeightGivesTheRowHeight) {
    AddPicture("selector", 200, 24, 2, 1);
    sObjListbox& list = Make<sObjListbox>("listPlayers", Box(0, 0, 100, 100),
                                          {{"_sFont", "FONT_TEXT"}, {"_keyImgSelector", "selector"}});
    // The picture is 24 high with one row of cels, so a cel is 24 high, and that takes precedence
    // over the font's 20.
    EXPECT_EQ(list.GetRowHeight(), 24);
}

// The standard bar covers x 100 to 300 and y 40 to 60, so its axis is 200 long and lies at y 50.
class ProgressTest : public ObjectTest {
protected:
    sObjProgress& Bar(const Properties& properties = {}) {
        sObjProgress& bar = Make<sObjProgress>("progVolume", Box(100, 40, 200, 20), properties, &Root());
        bar.SetListener(&listener_);
        return bar;
    }
};

TEST_F(ProgressTest, ShownValueEasesTowardTheTarget) {
    struct Case {
        const char* speed;
        float start;
        float target;
        std::vector<float> shown;
    };
    // An update moves the shown value by at most the speed and stops on the target instead of
    // passing it. From 0.3 toward 0.35 a step of 0.1 would overshoot, so 0.35 is shown. Going
    // down, 0.4 - 0.3 would pass 0.2, so it stops at 0.2. A speed of 0 stays where it is.
    const Case cases[] = {
        {"0.1", 0.0f, 0.35f, {0.1f, 0.2f, 0.3f, 0.35f, 0.35f}},
        {"0.1", 0.0f, 2.0f, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}},  // the target is held to 1
        {"0.25", 0.0f, 1.0f, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}},
        {"0.3", 1.0f, 0.2f, {0.7f, 0.4f, 0.2f, 0.2f}},
        {"0", 0.0f, 0.5f, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        sObjProgress& bar = Bar({{"_fSpeed", c.speed}});
        // A bar starts at 0, so another start value is reached by easing there first. Twenty
        // updates at 0.3 are more than the four needed for 1.
        if (c.start != 0.0f) {
            bar.SetTarget(c.start);
            for (int i = 0; i < 20; ++i) bar.Update(i);
        }
        bar.SetTarget(c.target);
        for (size_t i = 0; i < c.shown.size(); ++i) {
            bar.Update(static_cast<int32_t>(i));
            EXPECT_NEAR(bar.GetValue(), c.shown[i], 1e-6f) << c.speed << " step " << i;
        }
    }
    sObjProgress& full = Bar({{"_fSpeed", "0.5"}});
    full.SetTarget(1.0f);
    full.Update(0);
    // Fullness is judged by the shown value, not the target: after one update at speed 0.5 the bar
    // shows only half.
    EXPECT_FALSE(full.IsFull());
    full.Update(1);
    EXPECT_TRUE(full.IsFull());
}

TEST_F(ProgressTest, PointedValueUsesTheApproximateAxisLength) {
    sObjProgress& bar = Bar();
    bar.SetDraggable(true);
    // The axis runs from (100, 50) to (300, 50).
    EXPECT_EQ(bar.GetAxisStart(), (sPoint{100, 50}));
    EXPECT_EQ(bar.GetAxisEnd(), (sPoint{300, 50}));
    EXPECT_TRUE(bar.MouseDown(150, 50, 1));
    ASSERT_EQ(listener_.values.size(), 1u);
    // The exact share would be 50 / 200 = 0.25. The approximate length comes out near 202.2, and
    // 50 / 202.2 gives 0.2473.
    EXPECT_NEAR(listener_.values[0], 0.2473f, 0.00005f);
    // Pointing sets the shown value at once, without an update to ease it.
    EXPECT_EQ(bar.GetValue(), listener_.values[0]);
    // Dragging past the ends holds the value to 0 ... 1.
    bar.MouseMove(400, 50);
    EXPECT_EQ(listener_.values.back(), 1.0f);
    bar.MouseMove(0, 50);
    EXPECT_EQ(listener_.values.back(), 0.0f);
    // The first release ends the drag and is handled. The second finds no drag to end.
    EXPECT_TRUE(bar.MouseUp(0, 50, 1));
    EXPECT_FALSE(bar.MouseUp(0, 50, 1));
    bar.MouseMove(200, 50);
    EXPECT_EQ(listener_.values.size(), 3u) << "no drag after the release";
    EXPECT_FALSE(bar.MouseDown(150, 90, 1)) << "outside";
}

TEST_F(ProgressTest, NotDraggableIgnoresTheMouse) {
    sObjProgress& bar = Bar();
    EXPECT_FALSE(bar.MouseDown(150, 50, 1));
    bar.MouseMove(160, 50);
    EXPECT_FALSE(bar.MouseUp(150, 50, 1));
    // A bar is not draggable until told so, and then it does not take the capture on a move over
    // it either.
    EXPECT_EQ(Root().GetCapture(), nullptr);
    EXPECT_TRUE(listener_.events.empty());
}

TEST_F(ProgressTest, AxisWithoutLengthHasNoValueToPointAt) {
    sObjProgress& bar = Make<sObjProgress>("progFlat", Box(100, 40, 0, 20), {}, &Root());
    bar.SetListener(&listener_);
    bar.SetDraggable(true);
    bar.SetTarget(0.5f);
    // With a width of 0 both ends of the axis meet at (100, 50). A share of that length would
    // divide by zero, so the target keeps its 0.5 and no value is reported.
    bar.SetValueFromPoint(100, 50);
    EXPECT_EQ(bar.GetTarget(), 0.5f);
    EXPECT_TRUE(listener_.values.empty());
    EXPECT_TRUE(std::isfinite(bar.GetValue()));
}

TEST_F(ProgressTest, DraggingKeepsTheCapture) {
    sObjProgress& bar = Bar();
    bar.SetDraggable(true);
    sObjProgress& other = Make<sObjProgress>("progOther", Box(100, 100, 200, 20), {}, &Root());
    other.SetDraggable(true);
    bar.MouseMove(150, 50);
    // Moving over a draggable bar is enough to take the capture, before any press.
    ASSERT_EQ(Root().GetCapture(), &bar);
    bar.MouseDown(150, 50, 1);
    // The pointer is inside the second bar, which would take the capture if no drag were running.
    // After the release the same move does hand it over.
    other.MouseMove(150, 110);
    EXPECT_EQ(Root().GetCapture(), &bar);
    bar.MouseUp(150, 50, 1);
    other.MouseMove(150, 110);
    EXPECT_EQ(Root().GetCapture(), &other);
}

TEST_F(ProgressTest, KnobSitsAtTheShownValue) {
    AddPicture("knob", 30, 30);
    // At speed 1 a single update reaches the target.
    sObjProgress& bar = Bar({{"_keyImgCenter", "knob"}, {"_fSpeed", "1"}});
    bar.SetTarget(0.5f);
    bar.Update(0);
    MemoryImage target;
    target.Create(8, 8);
    Graphics g(&target);
    // Drawing places the knob, so its corners are read afterwards. The tiny target does not
    // matter, since no pixels are compared.
    bar.Draw(&g);
    ASSERT_NE(bar.GetKnob(), nullptr);
    // Half of the axis is x 200 at y 50, and a knob of 30 x 30 centred there starts at (185, 35).
    EXPECT_EQ(bar.GetKnob()->GetRestCorners(), Box(185, 35, 30, 30));
    // The knob can be grabbed where it sticks out of the bar.
    bar.SetDraggable(true);
    // y 63 is below the bar's edge at 60 but within the knob, which reaches down to 65. The grab
    // then sets the value from the point: 100 over the approximate length is 0.4945, not 0.5.
    EXPECT_TRUE(bar.MouseDown(200, 63, 1));
    EXPECT_NEAR(bar.GetValue(), 0.4945f, 0.0001f);
}

TEST_F(ProgressTest, BeforeAnyFrameTheKnobIsWhereItsValuePutsIt) {
    AddPicture("knob", 30, 30);
    sObjProgress& bar = Bar({{"_keyImgCenter", "knob"}, {"_fSpeed", "1"}});
    bar.SetDraggable(true);
    // Nothing drawn yet: a point far from the bar and its knob is not the knob's.
    bar.MouseMove(600, 400);
    EXPECT_NE(Root().GetCapture(), &bar);
    EXPECT_FALSE(bar.MouseDown(600, 400, 1));
    // The knob at value 0 sticks out at the bar's left end.
    bar.MouseMove(100, 63);
    // At value 0 the knob is centred on (100, 50) and covers y 35 to 65, so (100, 63) hits it
    // below the bar. The hit test has to work this out without a draw having placed the knob.
    EXPECT_EQ(Root().GetCapture(), &bar);
}

}  // namespace
}  // namespace gui_objects_test
