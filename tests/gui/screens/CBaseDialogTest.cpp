// The dialog base: fade in and out, closing by the first click, input while closing.
#include <gtest/gtest.h>

#include "graphics/context/Graphics.h"
#include "gui/screens/CBaseDialog.h"
#include "tests/gui/screens/ScreenFixture.h"

using screen_test::ClickObject;

namespace {

// Keeps the name given at each close, then hands on to the base so that its own closing work still
// runs.
struct RecordingDialog : CBaseDialog {
    std::vector<std::string> closed;
    RecordingDialog() : CBaseDialog("dlgTest", 133, nullptr) {}
    void OnClosed(std::string name) override {
        closed.push_back(name);
        CBaseDialog::OnClosed(name);
    }
};

struct DialogFixture : ::testing::Test {
    // Members are built in this order and destroyed in reverse, so the services and the layout
    // data exist before the dialog and outlive it.
    FakeGuiServices services;
    screen_test::LayoutData data;
    RecordingDialog dialog;
    ClickObject* ok = nullptr;
    ClickObject* cancel = nullptr;

    DialogFixture() {
        // The click sound gets id 0, the value the click test looks for among the played sounds.
        services.sounds["SOUND_BTN_CLK"] = 0;
        ok = new ClickObject("btnOK", dialog.Objects()[0], 100, 100);
        cancel = new ClickObject("btnCancel", dialog.Objects()[0], 200, 100);
        dialog.Objects().push_back(ok);
        dialog.Objects().push_back(cancel);
        dialog.OnAddedToManager(nullptr);
    }
    void Updates(int n) {
        for (int i = 0; i < n; ++i) dialog.Update();
    }
};

}  // namespace

TEST_F(DialogFixture, ShowModalRegistersCoversTheWindowAndFadesIn) {
    // Starting from 0 shows that the fade itself brings the button to 255.
    ok->SetAlpha(0);
    dialog.ShowModal(nullptr);
    EXPECT_EQ(services.dialogs.at(133), &dialog);
    EXPECT_EQ(dialog.mWidth, 1024);
    EXPECT_EQ(dialog.mHeight, 768);
    ASSERT_FALSE(services.focusedWidgets.empty());
    EXPECT_EQ(services.focusedWidgets.back(), &dialog);
    EXPECT_TRUE(dialog.GetTransition().IsRunning());

    Graphics g;
    // The alpha rises by 5 an update: 19 × 5 = 95, and the next update gives 100 for the backdrop
    // and the button alike.
    Updates(19);
    EXPECT_EQ(dialog.GetTransition().GetBackdropAlpha(), 95);
    Updates(1);
    EXPECT_EQ(dialog.GetTransition().GetBackdropAlpha(), 100);
    dialog.Draw(&g);
    EXPECT_EQ(ok->drawnAlphas.back(), 100);
    // The buttons fade on after the backdrop has reached 100: 50 updates make 250, so the fade
    // still runs, and the 51st makes 255 and ends it.
    Updates(30);
    EXPECT_TRUE(dialog.GetTransition().IsRunning());
    Updates(1);  // the 51st update
    EXPECT_FALSE(dialog.GetTransition().IsRunning());
    EXPECT_EQ(ok->GetAlpha(), 255);
    EXPECT_EQ(cancel->GetAlpha(), 255);
}

TEST_F(DialogFixture, TheFirstClickClosesAfterTheFadeOutAndLaterClicksAreIgnored) {
    dialog.ShowModal(nullptr);
    Updates(51);
    dialog.MouseMove(105, 105);
    ok->TakeCapture();
    dialog.MouseDown(105, 105, 1);
    // With the capture on the second button, a click passed on would reach it, so its empty list
    // of downs proves that the dialog held the click back.
    cancel->TakeCapture();
    dialog.MouseDown(205, 105, 1);  // closing: not passed on
    dialog.OnClick("btnCancel");    // even a direct report is ignored
    dialog.KeyDown(13);
    EXPECT_EQ(services.playedSounds, (std::vector<int32_t>{0}));
    EXPECT_EQ(dialog.GetClickedButton(), "btnOK");
    EXPECT_TRUE(cancel->downs.empty());
    EXPECT_TRUE(ok->keys.empty());

    // The fade out mirrors the fade in: the backdrop falls from 100 to 0 in 20 updates, but the
    // close is reported only at the 51st.
    Updates(20);
    EXPECT_EQ(dialog.GetTransition().GetBackdropAlpha(), 0);
    Updates(30);
    EXPECT_TRUE(dialog.closed.empty());
    Updates(1);
    EXPECT_EQ(dialog.closed, (std::vector<std::string>{"btnOK"}));
    EXPECT_EQ(services.closedDialogs, (std::vector<int32_t>{133}));
    // Longer than a whole fade, so a second report of the close would show up here.
    Updates(60);
    EXPECT_EQ(dialog.closed.size(), 1u);
}

TEST_F(DialogFixture, ShowingOverAScreenDropsTheHoveredObjectsHover) {
    sObj screenRoot;
    ClickObject hovered("btnUnder", &screenRoot, 0, 0);
    // The capture marks this object as the hovered one; the dialog then sends it a move to a point
    // far outside it.
    hovered.TakeCapture();
    sObjList screen = {&screenRoot, &hovered};
    dialog.ShowModal(&screen);
    ASSERT_EQ(hovered.moves.size(), 1u);
    EXPECT_EQ(hovered.moves[0], (sPoint{-100, -100}));
}

TEST_F(DialogFixture, ClosingHandsTheFocusBack) {
    Widget screen;
    CBaseDialog focusing("dlgTest", 100, &screen);
    // Closing directly needs no earlier ShowModal and no updates: the close is reported and the
    // focus returned within the call.
    focusing.Close();
    EXPECT_EQ(services.closedDialogs, (std::vector<int32_t>{100}));
    EXPECT_EQ(services.focusedWidgets.back(), &screen);
}

TEST(CAlphaTransitionTest, ANullTargetDoesNothing) {
    CAlphaTransition t;
    t.Reset();
    t.Start(nullptr, nullptr, 1, true, 100);
    EXPECT_FALSE(t.IsRunning());
    // A step after a start without targets must leave the backdrop at 0.
    t.Step("x");
    EXPECT_EQ(t.GetBackdropAlpha(), 0);
}
