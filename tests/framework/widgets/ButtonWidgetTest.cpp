/*
 * Checks a button widget in two ways. The first fixture puts a button under a widget manager,
 * feeds it mouse and frame calls, and compares the exact order of listener events, or the hover
 * opacity after each frame. The second uses no manager: it sets the pressed and hover flags by
 * hand, draws into a small memory image and reads back single pixels or the log of drawn text.
 */
#include <gtest/gtest.h>

#include "framework/widgets/ButtonWidget.h"
#include "graphics/memory/MemoryImage.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

using Names = std::vector<std::string>;

class RecordingButtonListener : public ButtonListener {
public:
    void ButtonDown(int32_t id, int32_t count) override {
        // Noted before the base class runs, so "down" stands ahead of anything the base call
        // reports. A double click on button 7 reads "down 7 c2".
        events.push_back("down " + std::to_string(id) + " c" + std::to_string(count));
        ButtonListener::ButtonDown(id, count);
    }
    void ButtonPress(int32_t id) override { events.push_back("press " + std::to_string(id)); }
    void ButtonRelease(int32_t id) override {
        events.push_back("release " + std::to_string(id));
        // Runs while the manager is still handling the mouse release, which lets a test change the
        // widget tree in the middle of a click.
        if (onRelease) onRelease();
    }
    void ButtonDownTick(int32_t id) override { events.push_back("tick " + std::to_string(id)); }
    void ButtonMouseEnter(int32_t id) override { events.push_back("enter " + std::to_string(id)); }
    void ButtonMouseLeave(int32_t id) override { events.push_back("leave " + std::to_string(id)); }

    // Empties the log as it returns it, so each check sees only the events since the one before.
    Names Take() {
        Names out;
        out.swap(events);
        return out;
    }
    Names events;
    std::function<void()> onRelease;
};

class Button : public ::testing::Test {
protected:
    Button() : manager(&app), button(7, &listener) {
        SetUpScreen(manager);
        // Covers x 100 to 159 and y 100 to 119, so (110, 110) is on the button and (300, 300) is
        // off it.
        button.Resize(100, 100, 60, 20);
        manager.AddWidget(&button);
    }
    // The button is destroyed before the manager, being declared after it, so it is taken out
    // while both still exist.
    ~Button() override { manager.RemoveAllWidgets(false, false); }

    FakeApp app;
    WidgetManager manager;
    RecordingButtonListener listener;
    ButtonWidget button;
};

TEST_F(Button, ReleaseOverTheButtonIsAClick) {
    manager.MouseMove(110, 110);
    manager.MouseDown(110, 110, 1);
    // One frame with the button held gives exactly one "tick"; the later clicks run no frame and
    // so have none.
    manager.UpdateFrame();
    manager.MouseUp(110, 110, 1);
    EXPECT_EQ(listener.Take(), (Names{"enter 7", "down 7 c1", "press 7", "tick 7", "release 7"}));

    manager.MouseDown(110, 110, -1);  // the right button clicks the same way
    manager.MouseUp(110, 110, -1);
    manager.MouseDown(110, 110, 2);  // a double click reports its count
    manager.MouseUp(110, 110, 1);
    // No second "enter" appears because the pointer never left, and the press with -1 is still
    // reported as count 1.
    EXPECT_EQ(listener.Take(), (Names{"down 7 c1", "press 7", "release 7", "down 7 c2",
                                      "press 7", "release 7"}));
}

TEST_F(Button, DraggingOffStopsTicksAndTheRelease) {
    manager.MouseMove(110, 110);
    manager.MouseDown(110, 110, 1);
    manager.MouseMove(300, 300);
    manager.UpdateFrame();  // no tick while the pointer is off
    manager.MouseMove(111, 111);
    manager.UpdateFrame();  // ticks again when it is back
    manager.MouseMove(300, 300);
    manager.MouseUp(300, 300, 1);
    // Of the two frames only the second finds the pointer on the button, hence one "tick". The
    // mouse goes up outside, so there is no "release".
    EXPECT_EQ(listener.Take(),
              (Names{"enter 7", "down 7 c1", "press 7", "leave 7", "enter 7", "tick 7", "leave 7"}));
}

TEST_F(Button, NoClickWhileTheWindowHasNoFocus) {
    manager.MouseMove(110, 110);
    manager.MouseDown(110, 110, 1);
    manager.LostFocus();
    manager.MouseUp(110, 110, 1);
    EXPECT_EQ(listener.Take(), (Names{"enter 7", "down 7 c1", "press 7"}));
}

TEST_F(Button, RemovedByItsOwnClickHandler) {
    // Takes the button out of the manager from inside its own release event, before MouseUp has
    // returned.
    listener.onRelease = [&] { manager.RemoveWidget(&button); };
    manager.MouseMove(110, 110);
    manager.MouseDown(110, 110, 1);
    manager.MouseUp(110, 110, 1);
    EXPECT_FALSE(manager.HasWidget(&button));
    // Removal must also clear the hover state, which is why "leave" follows "release" although the
    // pointer did not move.
    EXPECT_EQ(manager.mHoverWidget, nullptr);
    EXPECT_FALSE(button.mIsOver);
    manager.UpdateFrame();
    EXPECT_EQ(listener.Take(), (Names{"enter 7", "down 7 c1", "press 7", "release 7", "leave 7"}));
}

TEST_F(Button, HoverFadesInAndOutFrameByFrame) {
    button.mFadeInSpeed = 0.25;
    manager.MouseMove(110, 110);
    for (double expected : {0.25, 0.5, 0.75, 1.0}) {
        // Cleared before each frame so that a set mDirty can only come from that frame's fade
        // step.
        ClearDirty(manager);
        manager.UpdateFrame();
        EXPECT_DOUBLE_EQ(button.mHoverAlpha, expected);
        EXPECT_TRUE(button.mDirty) << expected;
    }
    ClearDirty(manager);
    manager.UpdateFrame();
    EXPECT_FALSE(button.mDirty);  // at full opacity nothing changes

    button.mFadeInSpeed = 0;
    button.mFadeOutSpeed = 0.5;
    // Puts the button in the state of a hover without fade-in: the pointer is on it, yet the
    // opacity is 0. Leaving must then jump to 1.0 first, so that the fade-out runs 1.0, 0.5, 0.0.
    button.mHoverAlpha = 0;
    manager.MouseMove(300, 300);  // a fade-out starts from the full hover look
    EXPECT_DOUBLE_EQ(button.mHoverAlpha, 1.0);
    manager.UpdateFrame();
    EXPECT_DOUBLE_EQ(button.mHoverAlpha, 0.5);
    manager.UpdateFrame();
    EXPECT_DOUBLE_EQ(button.mHoverAlpha, 0.0);

    // Held with the pointer off the button, the fade waits.
    button.mHoverAlpha = 0.5;
    manager.MouseMove(110, 110);  // without fade-in, entering snaps to the plain hover look
    EXPECT_DOUBLE_EQ(button.mHoverAlpha, 0.0);
    manager.MouseDown(110, 110, 1);
    manager.MouseMove(300, 300);
    EXPECT_DOUBLE_EQ(button.mHoverAlpha, 1.0);
    manager.UpdateFrame();
    EXPECT_DOUBLE_EQ(button.mHoverAlpha, 1.0);
    // Letting go ends the hold, and the next frame takes the first fade step from 1.0 to 0.5.
    manager.MouseUp(300, 300, 1);
    manager.UpdateFrame();
    EXPECT_DOUBLE_EQ(button.mHoverAlpha, 0.5);
}

// Draws the button alone into a memory image the button's size.
class ButtonDrawing : public ::testing::Test {
protected:
    ButtonDrawing() : button(1, nullptr), target(nullptr) {
        button.Resize(0, 0, 20, 10);
        // The 20 x 10 size must match the row length used in At.
        target.Create(20, 10);
    }
    // Drops the alpha byte; checks for untouched pixels read the raw value instead.
    uint32_t At(int32_t x, int32_t y) { return target.GetBits()[y * 20 + x] & 0xFFFFFF; }
    // Opaque red drawn onto the empty image (blending may lose a unit).
    bool IsRed(int32_t x, int32_t y) {
        const uint32_t p = At(x, y);
        // Green and blue must be exactly 0, while red may be anything from 240 to 255.
        return (p & 0xFFFF) == 0 && (p >> 16) >= 0xF0;
    }
    void Draw() {
        Graphics g(&target);
        button.Draw(&g);
    }

    FakeApp app;
    ButtonWidget button;
    MemoryImage target;
};

TEST_F(ButtonDrawing, DefaultLookIsABevelThatInvertsWhenPressed) {
    Draw();
    EXPECT_EQ(At(0, 0), 0xFFFFFFu);   // light top-left
    EXPECT_EQ(At(19, 0), 0x000000u);  // dark right edge
    EXPECT_EQ(At(5, 9), 0x000000u);   // dark bottom edge
    EXPECT_EQ(At(5, 8), 0x848484u);   // inner shadow above it
    EXPECT_EQ(At(5, 5), 0xD4D4D4u);   // face

    // The pressed look is set up with both flags, as no manager is there to set them from the
    // mouse.
    button.mIsDown = true;
    button.mIsOver = true;
    Draw();
    EXPECT_EQ(At(0, 0), 0x000000u);   // dark top-left
    EXPECT_EQ(At(5, 9), 0xFFFFFFu);   // light bottom
    EXPECT_EQ(At(5, 1), 0x848484u);   // inner line along the top
    EXPECT_EQ(At(5, 8), 0xD4D4D4u);
}

TEST_F(ButtonDrawing, LabelIsCentredAndShiftsWhenPressed) {
    button.mLabel = u"OK";
    Draw();
    ASSERT_EQ(app.fontRequests.size(), 1u);
    EXPECT_EQ(app.fontRequests[0].face, "Arial Unicode MS");
    EXPECT_EQ(app.fontRequests[0].points, 10);
    ASSERT_EQ(app.fontLog->size(), 1u);
    // x = (20 - 12) / 2; y = (10 + 10 - 10 / 6 - 1) / 2.
    EXPECT_EQ((*app.fontLog)[0].x, 4);
    // The divisions are whole-number ones: 10 / 6 is 1, so y = (20 - 1 - 1) / 2 = 9. The pressed
    // label below is one pixel further on both axes.
    EXPECT_EQ((*app.fontLog)[0].y, 9);
    button.mIsDown = true;
    button.mIsOver = true;
    button.SetColor(1, RgbaColor(9, 9, 9));
    Draw();
    EXPECT_EQ((*app.fontLog)[1].x, 5);
    EXPECT_EQ((*app.fontLog)[1].y, 10);
    EXPECT_EQ((*app.fontLog)[1].color, RgbaColor(9, 9, 9));
    EXPECT_EQ(app.fontRequests.size(), 1u);  // made once

    // A second button is needed because the first already holds the font it made earlier.
    ButtonWidget noFont(2, nullptr);
    app.makeFonts = false;
    noFont.mLabel = u"X";
    noFont.Resize(0, 0, 20, 10);
    Graphics g(&target);
    noFont.Draw(&g);  // no font to be had: the label is left out
}

TEST_F(ButtonDrawing, ImageButtonWithoutPressedImagesShiftsTheNormalImage) {
    std::vector<uint32_t> red(20 * 10, 0xFFFF0000u);
    MemoryImage normal(nullptr);
    normal.SetBits(red.data(), 20, 10, true);
    button.mButtonImage = &normal;
    Draw();
    EXPECT_TRUE(IsRed(0, 0));
    // Starts again from an empty image; otherwise the red left at (0, 0) by the first draw would
    // hide the shift.
    target.Create(20, 10);
    button.mIsDown = true;
    button.mIsOver = true;
    Draw();
    // Alpha 0 means nothing was drawn here, which At could not show since it masks alpha away.
    EXPECT_EQ(target.GetBits()[0] >> 24, 0u);  // moved by (1, 1)
    EXPECT_TRUE(IsRed(1, 1));
}

}  // namespace
