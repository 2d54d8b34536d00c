// Buttons: the cel table from the image's columns, the state machine of hover, press and
// release with its capture hand-over and cross-fade, and the presses a button refuses.
// Check boxes: toggling on press, silent SetChecked.
#include "graphics/context/Graphics.h"
#include "gui/objects/sObjButton.h"
#include "gui/objects/sObjCheck.h"
#include "tests/gui/objects/ObjectTestSupport.h"

namespace gui_objects_test {
namespace {

// Makes buttons under one root, which keeps track of the object holding the mouse capture, and
// collects their reports in a shared listener.
class ButtonTest : public ObjectTest {
protected:
    sObjButton& MakeButton(const std::string& name, float x, int32_t columns) {
        // The picture's key contains its column count, so buttons with equal counts share a strip.
        // Each column is 40 pixels wide, the width of the button.
        AddPicture("strip" + std::to_string(columns), 40 * columns, 20, columns, 1);
        sObjButton& b = Make<sObjButton>(name, Box(x, 100, 40, 20),
                                         {{"_keyImg", "strip" + std::to_string(columns)}}, &Root());
        b.SetListener(&listener_);
        return b;
    }
};

TEST_F(ButtonTest, CelsPerStateFollowTheImageColumns) {
    struct Case {
        int32_t columns;
        int32_t normal, hover, pressed;
    };
    // Cells are numbered from 1. Two columns share the second cell between hover and pressed, four
    // columns leave the first cell unused by these states, and a count of five falls back to cell
    // 1 throughout.
    const Case cases[] = {{1, 1, 1, 1}, {2, 1, 2, 2}, {3, 1, 2, 3}, {4, 2, 3, 4}, {5, 1, 1, 1}};
    for (const Case& c : cases) {
        sObjButton& b = MakeButton("btn" + std::to_string(c.columns), 0, c.columns);
        EXPECT_EQ(b.GetCell(kButtonNormal), c.normal) << c.columns;
        EXPECT_EQ(b.GetCell(kButtonHover), c.hover) << c.columns;
        EXPECT_EQ(b.GetCell(kButtonPressed), c.pressed) << c.columns;
    }
}

// The pointer has to move over the button first: hovering takes the capture and makes the press
// possible. The click is reported on release, after which the button returns to hover, because the
// pointer is still over it.
TEST_F(ButtonTest, PressAndReleaseOnTheButtonClick) {
    sObjButton& b = MakeButton("btnOK", 0, 3);
    b.MouseMove(20, 110);
    EXPECT_EQ(b.GetState(), kButtonHover);
    EXPECT_EQ(Root().GetCapture(), &b);
    EXPECT_TRUE(b.MouseDown(20, 110, 1));
    EXPECT_EQ(b.GetState(), kButtonPressed);
    // Moving inside while pressed keeps the press.
    b.MouseMove(25, 112);
    EXPECT_EQ(b.GetState(), kButtonPressed);
    EXPECT_TRUE(b.MouseUp(20, 110, 1));
    EXPECT_EQ(b.GetState(), kButtonHover);
    EXPECT_EQ(listener_.events, std::vector<std::string>{"click btnOK"});
    // A second release reports nothing.
    EXPECT_FALSE(b.MouseUp(20, 110, 1));
    EXPECT_EQ(listener_.events.size(), 1u);
}

TEST_F(ButtonTest, RefusedPresses) {
    // Each case sets up one reason to refuse and undoes it before the next, so that an earlier
    // reason cannot hide a later one.
    sObjButton& b = MakeButton("btnOK", 0, 3);
    // Not hovered.
    EXPECT_FALSE(b.MouseDown(20, 110, 1));
    b.MouseMove(20, 110);
    // A right click.
    EXPECT_FALSE(b.MouseDown(20, 110, -1));
    // Below full alpha (a dialog fading in).
    b.SetAlpha(250);
    EXPECT_FALSE(b.MouseDown(20, 110, 1));
    b.SetAlpha(255);
    // Inert.
    b.SetState(kButtonInert);
    // An inert button ignores the pointer altogether: the move does not turn it to hover, and the
    // refused press leaves its state alone.
    b.MouseMove(20, 110);
    EXPECT_FALSE(b.MouseDown(20, 110, 1));
    EXPECT_EQ(b.GetState(), kButtonInert);
    // Hidden.
    b.SetState(kButtonNormal);
    b.SetVisible(false);
    b.MouseMove(20, 110);
    EXPECT_EQ(b.GetState(), kButtonNormal);
    EXPECT_TRUE(listener_.events.empty());
}

TEST_F(ButtonTest, AnimatingButtonRefusesPresses) {
    AddPicture("strip", 120, 20, 3, 1);
    sObjButton& b = Make<sObjButton>("btnGo", Box(0, 100, 40, 20), {{"_keyImg", "strip"}}, &Root());
    sAnimation grow;
    grow.name = "grow";
    grow.keyCount = 3;
    grow.rate = 10;
    sKeyFrame a, z;
    // Frame 2 is the last of the clip's three frames. No update runs between starting the clip and
    // the press, so it is still playing when the button is pressed.
    z.frame = 2;
    grow.keyframes = {a, z};
    b.Animations().push_back(grow);
    b.SetListener(&listener_);
    b.PlayAnimation("grow");
    b.MouseMove(20, 110);
    ASSERT_TRUE(b.IsAnimating());
    EXPECT_FALSE(b.MouseDown(20, 110, 1));
}

// The boxes span 0 to 40 and 50 to 90, so x = 20 is over the left button and x = 70 over the
// right. The left one gets the move first and gives up the capture, which lets the right one take
// it during the same move.
TEST_F(ButtonTest, CaptureMovesToTheNeighbourInOneMove) {
    sObjButton& left = MakeButton("btnLeft", 0, 3);
    sObjButton& right = MakeButton("btnRight", 50, 3);
    left.MouseMove(20, 110);
    right.MouseMove(20, 110);
    ASSERT_EQ(Root().GetCapture(), &left);
    // The screen sends the move to every object.
    left.MouseMove(70, 110);
    right.MouseMove(70, 110);
    EXPECT_EQ(left.GetState(), kButtonNormal);
    EXPECT_EQ(right.GetState(), kButtonHover);
    EXPECT_EQ(Root().GetCapture(), &right);
}

// Leaving while pressed cancels the press: the capture is dropped and the state goes back to
// normal, so the release that follows is not taken and no click is reported.
TEST_F(ButtonTest, LeavingGivesTheCaptureUp) {
    sObjButton& b = MakeButton("btnOK", 0, 3);
    b.MouseMove(20, 110);
    b.MouseDown(20, 110, 1);
    // The press is released elsewhere: the button stays pressed until the pointer leaves.
    b.TrackMouse(300, 300);
    EXPECT_EQ(Root().GetCapture(), nullptr);
    EXPECT_EQ(b.GetState(), kButtonNormal);
    EXPECT_FALSE(b.MouseUp(300, 300, 1));
    EXPECT_TRUE(listener_.events.empty());
}

TEST_F(ButtonTest, CrossFadeRunsSeventeenUpdates) {
    sObjButton& b = MakeButton("btnOK", 0, 3);
    b.MouseMove(20, 110);
    // The fading cell is the one being left, here normal, and it starts at full alpha. With three
    // columns, pressing then leaves cell 2 and releasing leaves cell 3, and every change of state
    // starts again from 255.
    EXPECT_EQ(b.GetFadeCell(), 1);
    EXPECT_EQ(b.GetFadeAlpha(), 255);
    int updates = 0;
    while (b.GetFadeAlpha() != 0 && updates < 100) b.Update(++updates);
    EXPECT_EQ(updates, 17);
    b.MouseDown(20, 110, 1);
    EXPECT_EQ(b.GetFadeCell(), 2);
    b.MouseUp(20, 110, 1);
    EXPECT_EQ(b.GetFadeCell(), 3);
    EXPECT_EQ(b.GetFadeAlpha(), 255);
}

TEST_F(ButtonTest, CaptionFontFollowsTheState) {
    FixedFont normal, hover;
    services_.fonts = {{"FONT_GENERAL", &normal}, {"FONT_MENU_ACTIVE", &hover}};
    sObjButton& b = Make<sObjButton>("btnOK", Box(0, 100, 40, 20),
                                     {{"_sFont", "FONT_GENERAL"}, {"_sFontActive", "FONT_MENU_ACTIVE"},
                                      {"_sFontPressed", "FONT_NOT_THERE"}},
                                     &Root());
    b.SetCaption(u"OK");
    b.SetListener(&listener_);
    MemoryImage target;
    target.Create(64, 64);
    Graphics g(&target);
    b.Draw(&g);
    ASSERT_FALSE(normal.drawn.empty());
    // Copied by value, because the recorded drawings are cleared on the next line.
    const FixedFont::Drawn atRest = normal.drawn.back();
    normal.drawn.clear();
    b.MouseMove(20, 110);
    b.Draw(&g);
    EXPECT_FALSE(hover.drawn.empty());
    EXPECT_TRUE(normal.drawn.empty());
    // Pressed, with no pressed font: the normal font, one pixel right and down.
    b.MouseDown(20, 110, 1);
    b.Draw(&g);
    // The missing pressed font falls back to the normal font, not to the hover font that was in
    // use just before the press.
    ASSERT_FALSE(normal.drawn.empty());
    EXPECT_EQ(normal.drawn.back().x, atRest.x + 1);
    EXPECT_EQ(normal.drawn.back().y, atRest.y + 1);
    // An x of 10 fits a caption 20 pixels wide: (40 - 20) / 2.
    EXPECT_EQ(atRest.x, 10) << "centred in the 40 pixels of the box";
}

// The box toggles on the press, so the release is not taken. It still needs the pointer over it
// and refuses the right button, as a push button does.
TEST_F(ButtonTest, CheckBoxTogglesOnPressAndSetCheckedIsSilent) {
    AddPicture("check", 40, 20, 2, 1);
    sObjCheck& c = Make<sObjCheck>("chkSound", Box(0, 0, 20, 20), {{"_keyImg", "check"}}, &Root());
    c.SetListener(&listener_);
    EXPECT_EQ(c.GetCell(kCheckUnchecked), 1);
    EXPECT_EQ(c.GetCell(kCheckChecked), 2);
    // Without the pointer over it nothing happens.
    EXPECT_FALSE(c.MouseDown(5, 5, 1));
    c.MouseMove(5, 5);
    EXPECT_TRUE(c.MouseDown(5, 5, 1));
    EXPECT_TRUE(c.IsChecked());
    EXPECT_FALSE(c.MouseUp(5, 5, 1));
    EXPECT_FALSE(c.MouseDown(5, 5, -1));
    EXPECT_TRUE(c.MouseDown(5, 5, 1));
    EXPECT_FALSE(c.IsChecked());
    c.SetChecked(true);
    EXPECT_TRUE(c.IsChecked());
    // Three changes but two reports: SetChecked changed the state without telling the listener, so
    // code that sets the box itself gets no toggle event back.
    EXPECT_EQ(listener_.events, (std::vector<std::string>{"toggle chkSound on", "toggle chkSound off"}));
    c.MouseMove(100, 100);
    EXPECT_FALSE(c.MouseDown(100, 100, 1));
}

}  // namespace
}  // namespace gui_objects_test
