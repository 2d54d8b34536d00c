/*
 * Drives a WidgetManager with synthetic mouse, key and focus calls and checks which widget
 * receives which event, with which local position and in what order. LogWidget writes each event
 * as a line of text into the fixture's shared log, and Take hands over and empties that log, so an
 * expectation covers just what happened since the last Take. A bare Take discards events of the
 * setup. The manager's hover, capture, focus and held-button fields are read directly as well,
 * since a stale pointer there would not show in the log.
 */
#include <gtest/gtest.h>

#include "platform/WindowMessages.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

using Names = std::vector<std::string>;

// The log prints key codes as numbers, so kTab appears as 9 and kControl as 17 in the expected
// entries.
constexpr int32_t kTab = static_cast<int32_t>(platform::VK_TAB);
constexpr int32_t kShift = static_cast<int32_t>(platform::VK_SHIFT);
constexpr int32_t kControl = static_cast<int32_t>(platform::VK_CONTROL);

class WidgetInput : public ::testing::Test {
protected:
    WidgetInput() : manager(&app) { SetUpScreen(manager); }
    // The widgets belong to the vector, so the manager must detach them without deleting them.
    // This has to happen here: the vector is destroyed before the manager, which would otherwise
    // be left with pointers to dead widgets.
    ~WidgetInput() override { manager.RemoveAllWidgets(false, true); }

    // Order of calls matters: a widget added later lies above the earlier ones. The returned
    // pointer stays valid when the vector grows, because only the unique_ptr moves, not the
    // widget.
    LogWidget* Add(const std::string& name, IntRect rect) {
        widgets.push_back(std::make_unique<LogWidget>(name, &log));
        LogWidget* w = widgets.back().get();
        w->ResizeRect(rect);
        manager.AddWidget(w);
        return w;
    }
    Names Take() {
        Names out;
        out.swap(log);
        return out;
    }

    // Declaration order counts. The manager is constructed with a pointer to app, and the widgets
    // hold a pointer to log, so each must be declared after what it points to and is destroyed
    // before it.
    FakeApp app;
    WidgetManager manager;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<LogWidget>> widgets;
};

TEST_F(WidgetInput, WindowPositionsMapIntoWidgetSpace) {
    WidgetManager m(&app);
    // The first rectangle is the area in the window, the second the widget space it shows. The
    // offset is removed before scaling: (210 - 10) * 800 / 400 = 400 and (170 - 20) * 600 / 300 =
    // 300.
    m.Resize(IntRect(10, 20, 400, 300), IntRect(0, 0, 800, 600));
    int32_t x = 210;
    int32_t y = 170;
    m.MapMouseToWidgets(x, y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);
    // An offset in the second rectangle counts on both sides of the manager's size: 640 + 2 * 80 =
    // 800 and 480 + 2 * 60 = 600. The window corner then maps to (80, 60).
    m.Resize(IntRect(0, 0, 640, 480), IntRect(80, 60, 640, 480));
    EXPECT_EQ(m.mWidth, 800);
    EXPECT_EQ(m.mHeight, 600);
    x = 0;
    y = 0;
    m.MapMouseToWidgets(x, y);
    EXPECT_EQ(x, 80);
    EXPECT_EQ(y, 60);
    WidgetManager unsized(&app);  // before any resize the positions pass unchanged
    x = 7;
    unsized.MapMouseToWidgets(x, y);
    EXPECT_EQ(x, 7);
}

TEST_F(WidgetInput, HoverFollowsThePointer) {
    LogWidget* a = Add("a", IntRect(0, 0, 100, 100));
    LogWidget* b = Add("b", IntRect(50, 50, 100, 100));
    Take();
    manager.MouseMove(10, 10);
    EXPECT_EQ(Take(), (Names{"a:enter", "a:move 10,10"}));
    manager.MouseMove(10, 10);  // same position: nothing
    manager.MouseMove(60, 60);  // b lies above a there
    EXPECT_EQ(Take(), (Names{"a:leave", "b:enter", "b:move 10,10"}));
    EXPECT_TRUE(b->mIsOver);
    EXPECT_FALSE(a->mIsOver);
    // No mouse call follows, so the manager has to search again at the last pointer position, (60,
    // 60), and find a there.
    b->SetVisible(false);  // hiding it ends its hover at once
    EXPECT_EQ(Take(), (Names{"b:leave", "a:enter", "a:move 60,60"}));
    manager.MouseLeftWindow();
    EXPECT_EQ(Take(), (Names{"a:leave"}));
    EXPECT_EQ(manager.mHoverWidget, nullptr);
}

// While a button is held, positions stay relative to the pressed widget even far outside it: 310 -
// 100 = 210. The other widget under the pointer gets no events until the release ends the capture.
TEST_F(WidgetInput, PressCapturesTheWidgetDuringADrag) {
    LogWidget* button = Add("button", IntRect(100, 100, 50, 20));
    LogWidget* other = Add("other", IntRect(300, 300, 50, 50));
    manager.MouseMove(110, 105);
    Take();
    manager.MouseDown(110, 105, 1);
    EXPECT_EQ(Take(), (Names{"button:down 10,5 b0 c1"}));
    EXPECT_TRUE(button->mIsDown);
    EXPECT_EQ(manager.mHeldButtons, 1);

    manager.MouseMove(310, 310);  // dragging off: hover ends, drag goes to the pressed widget
    EXPECT_EQ(Take(), (Names{"button:drag 210,210", "button:leave"}));
    EXPECT_FALSE(other->mIsOver);
    manager.MouseMove(120, 110);  // back over it: hovered again
    EXPECT_EQ(Take(), (Names{"button:drag 20,10", "button:enter"}));
    manager.MouseMove(320, 320);
    Take();
    manager.MouseUp(320, 320, 1);  // released outside: still the pressed widget's
    EXPECT_EQ(Take(), (Names{"button:up 220,220 b0 c1", "other:enter", "other:move 20,20"}));
    EXPECT_EQ(manager.mCaptureWidget, nullptr);
    EXPECT_FALSE(button->mIsDown);
}

// The sign and size of the count select the button: 1 and 2 are single and double clicks of button
// 0, -1 and -2 the same for button 1, and 3 is a single click of button 2. mHeldButtons is a bit
// mask, with 1 for button 0 and 2 for button 1, so 3 means both are held.
TEST_F(WidgetInput, ButtonsAndClickCountsMapToButtonNumbers) {
    LogWidget* w = Add("w", IntRect(0, 0, 100, 100));
    manager.MouseMove(5, 5);
    Take();
    manager.MouseDown(5, 5, -1);
    EXPECT_EQ(manager.mHeldButtons, 2);
    manager.MouseDown(300, 300, 1);  // a second button while the first is held: same widget
    EXPECT_EQ(manager.mHeldButtons, 3);
    manager.MouseUp(5, 5, -1);
    EXPECT_EQ(manager.mCaptureWidget, w);  // capture lasts until both are released
    manager.MouseUp(5, 5, 1);
    EXPECT_EQ(manager.mCaptureWidget, nullptr);
    manager.MouseDown(5, 5, -2);
    manager.MouseUp(5, 5, -1);
    manager.MouseDown(5, 5, 3);
    manager.MouseUp(5, 5, 3);
    manager.MouseDown(5, 5, 2);
    manager.MouseUp(5, 5, 1);
    // A press first moves the pointer there (the hover follows), then goes to the capture.
    EXPECT_EQ(Take(), (Names{"w:down 5,5 b1 c1", "w:leave", "w:down 300,300 b0 c1",
                             "w:up 5,5 b1 c1", "w:enter", "w:move 5,5", "w:up 5,5 b0 c1",
                             "w:down 5,5 b1 c2", "w:up 5,5 b1 c1",
                             "w:down 5,5 b2 c1", "w:up 5,5 b2 c1", "w:down 5,5 b0 c2",
                             "w:up 5,5 b0 c1"}));
    manager.MouseDown(500, 500, 1);  // nothing hit: no capture
    EXPECT_EQ(manager.mCaptureWidget, nullptr);
    manager.MouseUp(500, 500, 1);
    EXPECT_EQ(manager.mHeldButtons, 0);
}

// Insets cut from both sides: 10 + 5 = 15 for the origin, 100 - 5 - 5 = 90 for the width. Local
// positions still count from the widget's own corner, so x = 15 gives 5 and not 0.
TEST_F(WidgetInput, HitRectShrinksByTheMouseInsets) {
    LogWidget* w = Add("w", IntRect(10, 10, 100, 40));
    w->mMouseInsets = Insets(5, 5, 5, 5);
    EXPECT_EQ(w->GetHitRect(), IntRect(15, 15, 90, 30));
    int32_t lx = 0;
    int32_t ly = 0;
    EXPECT_EQ(manager.FindTopWidgetAt(12, 12, &lx, &ly), nullptr);
    EXPECT_EQ(manager.FindTopWidgetAt(15, 15, &lx, &ly), w);
    EXPECT_EQ(lx, 5);
    w->mMouseVisible = false;  // its children would still be searched
    EXPECT_EQ(manager.FindTopWidgetAt(15, 15, &lx, &ly), nullptr);
}

// The inner widget sits at 100 + 20 = 120 in the manager, so 130 becomes 10. A press reports the
// move before the button, a release reports the button first and the move after it.
TEST_F(WidgetInput, NestedWidgetsGetLocalPositionsFromTheirManagerPosition) {
    LogWidget* panel = Add("panel", IntRect(100, 100, 200, 200));
    widgets.push_back(std::make_unique<LogWidget>("inner", &log));
    LogWidget* inner = widgets.back().get();
    inner->Resize(20, 20, 50, 50);
    panel->AddWidget(inner);
    Take();
    manager.MouseDown(130, 130, 1);
    manager.MouseDown(140, 140, -1);  // goes to the capture widget
    manager.MouseUp(150, 150, 1);
    manager.MouseUp(150, 150, -1);
    EXPECT_EQ(Take(), (Names{"inner:enter", "inner:move 10,10", "inner:down 10,10 b0 c1",
                             "inner:move 20,20", "inner:down 20,20 b1 c1", "inner:up 30,30 b0 c1",
                             "inner:move 30,30", "inner:up 30,30 b1 c1"}));
}

// Clicking gives the focus only to a widget with mWantsFocus, while Tab follows the mTabNext and
// mTabPrev links: b takes the focus without that flag being set here.
TEST_F(WidgetInput, FocusMovesByClickAndTab) {
    LogWidget* a = Add("a", IntRect(0, 0, 50, 50));
    LogWidget* b = Add("b", IntRect(100, 0, 50, 50));
    LogWidget* c = Add("c", IntRect(200, 0, 50, 50));
    a->mWantsFocus = true;
    a->mTabNext = b;
    b->mTabPrev = a;
    b->mTabNext = c;
    manager.MouseDown(200, 10, 1);  // c does not take the focus on click
    manager.MouseUp(200, 10, 1);
    EXPECT_EQ(manager.mFocusWidget, nullptr);
    manager.MouseDown(10, 10, 1);
    manager.MouseUp(10, 10, 1);
    EXPECT_EQ(manager.mFocusWidget, a);
    EXPECT_TRUE(a->mFocused);

    manager.KeyDown(kTab);
    manager.KeyUp(kTab);
    EXPECT_EQ(manager.mFocusWidget, b);
    EXPECT_FALSE(a->mFocused);
    manager.KeyDown(kShift);
    manager.KeyDown(kTab);  // Shift+Tab goes back
    EXPECT_EQ(manager.mFocusWidget, a);
    manager.KeyDown(kTab);  // a has no tabPrev: nothing
    EXPECT_EQ(manager.mFocusWidget, a);
    manager.KeyUp(kShift);

    Take();
    manager.MouseWheel(-2);
    manager.KeyChar(u'x');
    EXPECT_EQ(Take(), (Names{"a:wheel -2", "a:char 120"}));

    WidgetManager other(&app);
    LogWidget stranger("stranger", &log);
    other.AddWidget(&stranger);
    manager.SetFocus(&stranger);  // another manager's widget: the focus is cleared
    EXPECT_EQ(manager.mFocusWidget, nullptr);
    // The stranger is destroyed before its manager, as locals die in reverse order, so it must be
    // taken out first.
    other.RemoveWidget(&stranger);
}

// With Control held, Tab goes to the focused widget as a key press instead of moving the focus,
// and neither its character nor its release is delivered. After Control is released the tab
// character arrives again.
TEST_F(WidgetInput, CtrlTabReachesOnlyAsKeyDown) {
    LogWidget* a = Add("a", IntRect(0, 0, 50, 50));
    manager.SetFocus(a);
    manager.KeyDown(kControl);
    Take();
    manager.KeyDown(kTab);
    manager.KeyChar(u'\t');
    manager.KeyUp(kTab);
    manager.KeyUp(kControl);
    manager.KeyChar(u'\t');
    EXPECT_EQ(Take(), (Names{"a:keydown 9", "a:keyup 17", "a:char 9"}));
}

TEST_F(WidgetInput, LosingTheWindowFocusReleasesHeldKeys) {
    LogWidget* a = Add("a", IntRect(0, 0, 50, 50));
    manager.SetFocus(a);
    manager.KeyDown(65);
    manager.KeyDown(32);
    manager.KeyDown(300);  // outside the key table: passed on, not recorded
    Take();
    // Releases are sent in order of key code, 32 before 65 although 65 was pressed first, and
    // before the focus notice. Key 300 was not recorded and so gets no release.
    manager.LostFocus();
    EXPECT_EQ(Take(), (Names{"a:keyup 32", "a:keyup 65", "a:lostfocus"}));
    EXPECT_FALSE(manager.IsKeyDown(65));
    manager.LostFocus();  // already lost: nothing
    EXPECT_TRUE(Take().empty());
    // The manager kept a as its focus widget while the window was inactive, so a is told again
    // without a new SetFocus.
    manager.GotFocus();
    EXPECT_EQ(Take(), (Names{"a:gotfocus"}));
}

TEST_F(WidgetInput, DisablingDropsHoverCaptureAndFocus) {
    LogWidget* w = Add("w", IntRect(0, 0, 50, 50));
    manager.SetFocus(w);
    manager.MouseDown(10, 10, 1);
    Take();
    // The widget gets a release at the last pointer position, so it is not left pressed. The held
    // bit is cleared too, which is why the real MouseUp later has no effect.
    w->SetDisabled(true);
    EXPECT_EQ(Take(), (Names{"w:leave", "w:up 10,10 b0 c1", "w:lostfocus"}));
    EXPECT_EQ(manager.mCaptureWidget, nullptr);
    EXPECT_EQ(manager.mHeldButtons, 0);
    int32_t lx = 0;
    int32_t ly = 0;
    EXPECT_EQ(manager.FindEnabledWidgetAt(10, 10, &lx, &ly), nullptr);
    manager.MouseUp(10, 10, 1);
    EXPECT_TRUE(Take().empty());
    w->SetDisabled(false);  // under the mouse: hovered again at once
    EXPECT_EQ(Take(), (Names{"w:enter", "w:move 10,10"}));
}

TEST_F(WidgetInput, ModalWidgetBlocksInputBelowIt) {
    LogWidget* below = Add("below", IntRect(0, 0, 400, 400));
    LogWidget* dialog = Add("dialog", IntRect(100, 100, 100, 100));
    Add("above", IntRect(300, 300, 50, 50));
    manager.SetFocus(below);
    manager.MouseMove(10, 10);
    manager.MouseDown(10, 10, 1);
    Take();

    // Only widgets below the modal one are shut out. One that lies above it, such as "above",
    // still receives input.
    manager.PushModalDefault(dialog);  // hover, capture and focus below are dropped
    EXPECT_EQ(Take(), (Names{"below:leave", "below:up 10,10 b0 c1", "below:lostfocus"}));
    manager.MouseUp(10, 10, 1);
    manager.MouseDown(20, 20, 1);  // below the dialog: nothing is hit
    manager.MouseUp(20, 20, 1);
    EXPECT_TRUE(Take().empty());
    manager.MouseDown(110, 110, 1);
    manager.MouseUp(110, 110, 1);
    manager.MouseDown(310, 310, 1);
    manager.MouseUp(310, 310, 1);
    Names got = Take();
    EXPECT_NE(std::find(got.begin(), got.end(), "dialog:down 10,10 b0 c1"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "above:down 10,10 b0 c1"), got.end());

    manager.PopModal(below);  // not on top: nothing
    EXPECT_EQ(manager.mBaseModalWidget, dialog);
    manager.PopModal(dialog);  // the old focus returns
    EXPECT_EQ(manager.mBaseModalWidget, nullptr);
    EXPECT_EQ(manager.mFocusWidget, below);
    // The pointer was last at (310, 310), over "above", so ending the modal state changes the
    // focus but not the hover.
    EXPECT_EQ(Take(), (Names{"below:gotfocus"}));
    manager.MouseDown(20, 20, 1);
    EXPECT_EQ(Take(), (Names{"above:leave", "below:enter", "below:move 20,20", "below:down 20,20 b0 c1"}));
    manager.MouseUp(20, 20, 1);
}

TEST_F(WidgetInput, NestedModalWidgetsUnwindInOrder) {
    LogWidget* screen = Add("screen", IntRect(0, 0, 800, 600));
    LogWidget* first = Add("first", IntRect(100, 100, 100, 100));
    manager.SetFocus(screen);
    manager.PushModalDefault(first);
    manager.SetFocus(first);
    LogWidget* second = Add("second", IntRect(300, 300, 100, 100));
    manager.PushModalDefault(second);
    EXPECT_EQ(manager.mFocusWidget, nullptr);
    manager.PopModal(second);
    EXPECT_EQ(manager.mBaseModalWidget, first);
    EXPECT_EQ(manager.mFocusWidget, first);

    // The first modal widget leaves the tree without being popped: the entry of a third one
    // then unwinds through it.
    LogWidget* third = Add("third", IntRect(500, 100, 50, 50));
    manager.PushModalDefault(third);
    // The third entry had saved first as the modal widget to return to. Removing first must clear
    // that reference, and the final pop has to go back to screen, the focus from before first was
    // pushed.
    manager.RemoveWidget(first);
    EXPECT_EQ(manager.mModalStack.back().previousBaseModalWidget, nullptr);
    manager.PopModal(third);
    EXPECT_EQ(manager.mBaseModalWidget, nullptr);
    EXPECT_TRUE(manager.mModalStack.empty());
    EXPECT_EQ(manager.mFocusWidget, screen);
}

TEST_F(WidgetInput, WidgetRemovedInItsOwnClickHandler) {
    // Allocated outside the fixture's vector because the test deletes it itself, before the
    // fixture ends.
    auto* w = new LogWidget("w", &log);
    w->Resize(0, 0, 50, 50);
    w->mWantsFocus = true;
    manager.AddWidget(w);
    // The handler runs in the middle of MouseDown, when the widget has hover and is being pressed.
    // MouseDown must not restore any of these pointers after the handler returns.
    w->onPress = [&] { manager.RemoveWidget(w); };
    manager.MouseMove(10, 10);
    manager.MouseDown(10, 10, 1);
    EXPECT_EQ(manager.mCaptureWidget, nullptr);
    EXPECT_EQ(manager.mHoverWidget, nullptr);
    EXPECT_EQ(manager.mFocusWidget, nullptr);
    EXPECT_FALSE(manager.HasWidget(w));
    delete w;  // nothing in the manager may still point at it (ASan)
    // These calls go through the hover, capture, update and draw paths in turn, where a leftover
    // pointer to the deleted widget would be used.
    manager.MouseMove(12, 12);
    manager.MouseUp(12, 12, 1);
    manager.UpdateFrame();
    manager.DrawDirtyWidgets();
    EXPECT_EQ(manager.mHeldButtons, 0);
}

}  // namespace
