/*
 * Checks dialogs from construction to result: their buttons, layout, fonts, drawing, dragging and
 * modal waiting. WaitForResult normally blocks in the application's loop, so the fixture replaces
 * each loop step with the next action of a script, followed by an update and a draw. Actions click
 * through the manager like a user, and the wait ends on a result, on the dialog leaving the
 * manager, or when the script runs out. Closed dialogs stay owned by the fixture, so their state
 * can still be read.
 */
#include <gtest/gtest.h>

#include <deque>

#include "framework/widgets/Dialog.h"
#include "graphics/memory/MemoryImage.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

using Names = std::vector<std::string>;

class DialogFixture : public ::testing::Test {
protected:
    DialogFixture() : manager(&app) {
        SetUpScreen(manager);
        // One loop step: one scripted input action, then an update and a draw.
        app.loopStep = [this] {
            // An empty script reports that the loop is over, so a wait that gets no result still
            // returns instead of hanging.
            if (script.empty()) return false;
            // Taken off the queue before it runs, because an action may itself swap or refill the
            // script, as the nested wait does.
            auto action = std::move(script.front());
            script.pop_front();
            action();
            manager.UpdateFrame();
            manager.DrawDirtyWidgets();
            return true;
        };
        app.onClose = [this](int32_t id) {
            for (auto& d : dialogs) {
                // Closed dialogs remain in the list, so the HasWidget test keeps one from being
                // removed twice.
                if (d->mDialogId == id && manager.HasWidget(d.get())) Close(d.get());
            }
        };
    }
    // Unlinks the widgets while they still exist; the dialogs are destroyed before the manager,
    // being declared after it.
    ~DialogFixture() override { manager.RemoveAllWidgets(false, false); }

    // The mode picks the buttons: 1 for yes and no, 2 for OK and cancel, 3 for one button labelled
    // with the footer, 0 for none. The fixture keeps ownership and returns a borrowed pointer.
    Dialog* Open(int32_t id, int32_t mode, bool modal = true, Image* buttonImage = nullptr) {
        dialogs.push_back(std::make_unique<Dialog>(nullptr, buttonImage, id, modal, u"Header",
                                                   u"Some lines", u"Footer", mode));
        Dialog* d = dialogs.back().get();
        d->Resize(200, 100, 300, 200);
        manager.AddWidget(d);
        if (modal) manager.PushModalDefault(d);
        return d;
    }
    void Close(Dialog* d) {
        // The modal entry is undone while the dialog is still in the manager, the reverse of the
        // order in Open.
        if (d->IsModal()) manager.PopModal(d);
        manager.RemoveWidget(d);
    }
    // Sends the click to the widget's centre through the manager, not to the widget itself, so a
    // modal dialog above can swallow it. A button at (224, 252) sized 122 x 24 is clicked at (285,
    // 264).
    void Click(Widget* w) {
        const int32_t x = w->mX + w->mWidth / 2;
        const int32_t y = w->mY + w->mHeight / 2;
        manager.MouseMove(x, y);
        manager.MouseDown(x, y, 1);
        manager.MouseUp(x, y, 1);
    }

    FakeApp app;
    WidgetManager manager;
    std::deque<std::function<void()>> script;
    std::vector<std::unique_ptr<Dialog>> dialogs;
};

TEST_F(DialogFixture, ButtonModesMakeTheirButtons) {
    const struct {
        int32_t mode;
        const char16_t* first;
        const char16_t* second;
    } cases[] = {{1, u"YES", u"NO"}, {2, u"OK", u"CANCEL"}, {3, u"Footer", nullptr},
                 {0, nullptr, nullptr}};
    for (const auto& c : cases) {
        Dialog d(nullptr, nullptr, 5, false, u"", u"", u"Footer", c.mode);
        // ASSERT rather than EXPECT, since the lines below dereference the button whenever a label
        // is expected.
        ASSERT_EQ(d.mYesButton != nullptr, c.first != nullptr) << c.mode;
        ASSERT_EQ(d.mNoButton != nullptr, c.second != nullptr) << c.mode;
        if (c.first != nullptr) {
            EXPECT_EQ(d.mYesButton->mLabel, c.first);
            EXPECT_EQ(d.mYesButton->mId, 1000);
            EXPECT_EQ(d.mYesButton->mListener, static_cast<ButtonListener*>(&d));
        }
        if (c.second != nullptr) {
            EXPECT_EQ(d.mNoButton->mId, 1001);
        }
        EXPECT_EQ(d.mResult, 0x7FFFFFFF);
        EXPECT_EQ(d.mDialogListener, &app.dialogListener);
    }
}

TEST_F(DialogFixture, ButtonsFollowTheDialogIntoAndOutOfTheManager) {
    Dialog* d = Open(1, 2);
    // Only the dialog was added by hand; its two buttons came along with it.
    ASSERT_EQ(manager.mChildren.size(), 3u);
    EXPECT_EQ(manager.mChildren.front(), d);
    // Buttons along the bottom of the content: (300 - 48 - 8) / 2 = 122 wide.
    EXPECT_EQ(d->mYesButton->GetRect(), IntRect(224, 252, 122, 24));
    // The second button starts after the inset, the first button and the gap: 200 + 24 + 122 + 8 =
    // 354. Both sit at y = 100 + 200 - 24 - 24 = 252.
    EXPECT_EQ(d->mNoButton->GetRect(), IntRect(354, 252, 122, 24));
    d->Move(100, 50);  // they follow
    EXPECT_EQ(d->mYesButton->GetRect(), IntRect(124, 202, 122, 24));

    // A second dialog without buttons, so that bringing the first to the front really changes the
    // order.
    Open(2, 0, false);
    manager.BringToFront(d);  // reordering keeps the buttons just above the dialog
    auto it = manager.mChildren.begin();
    EXPECT_EQ(*it++, dialogs[1].get());
    EXPECT_EQ(*it++, d);
    EXPECT_EQ(*it++, d->mNoButton.get());
    EXPECT_EQ(*it++, d->mYesButton.get());

    Close(d);
    EXPECT_EQ(manager.mChildren.size(), 1u);
    EXPECT_EQ(d->mYesButton->mManager, nullptr);

    Dialog single(nullptr, nullptr, 3, false, u"", u"", u"Go", 3);
    single.Resize(0, 0, 300, 200);
    // One button takes the whole content width, 300 - 48 = 252, at y = 200 - 24 - 24 = 152.
    EXPECT_EQ(single.mYesButton->GetRect(), IntRect(24, 152, 252, 24));
}

TEST_F(DialogFixture, ButtonLabelColoursDependOnTheButtonImage) {
    MemoryImage buttonImage(nullptr);
    buttonImage.Create(30, 20);
    Dialog plain1(nullptr, nullptr, 1, false, u"", u"", u"", 1);
    Dialog plain2(nullptr, nullptr, 2, false, u"", u"", u"", 1);
    Dialog imaged(nullptr, &buttonImage, 3, false, u"", u"", u"", 1);
    for (Dialog* d : {&plain1, &plain2}) {
        EXPECT_EQ(d->mYesButton->GetColor(0), RgbaColor(0, 0, 0));
        EXPECT_EQ(d->mNoButton->GetColor(1), RgbaColor(0, 0, 0));
    }
    EXPECT_EQ(imaged.mYesButton->GetColor(0), RgbaColor(255, 255, 255));
    EXPECT_EQ(imaged.mNoButton->GetColor(1), RgbaColor(255, 255, 255));
    // The button height is taken from the image, which is 20 pixels high.
    EXPECT_EQ(imaged.mButtonHeight, 20);
    EXPECT_TRUE(imaged.mYesButton->mFingerCursor);
    imaged.SetColor(3, RgbaColor(1, 2, 3));  // entry 3 is the buttons' label colour
    EXPECT_EQ(imaged.mNoButton->GetColor(0), RgbaColor(1, 2, 3));
}

TEST_F(DialogFixture, WaitForResultReturnsTheReleasedButton) {
    Dialog* d = Open(9, 1);
    script = {[] {}, [&] { Click(d->mNoButton.get()); }, [] {}, [] {}};
    // With false the dialog is not closed after the wait, so closedDialogs stays empty; the second
    // wait below passes true and its dialog is removed.
    EXPECT_EQ(d->WaitForResult(false), 1001);
    EXPECT_EQ(script.size(), 2u);  // stopped right after the step that set the result
    EXPECT_EQ(app.dialogListener.events, (Names{"press 9 1001", "release 9 1001"}));
    EXPECT_TRUE(app.closedDialogs.empty());

    // Opens above the first dialog, which is still in the manager, and so receives the click.
    Dialog* e = Open(10, 2);
    script = {[&] { Click(e->mYesButton.get()); }};
    EXPECT_EQ(e->WaitForResult(true), 1000);
    EXPECT_EQ(app.closedDialogs, (std::vector<int32_t>{10}));
    EXPECT_FALSE(manager.HasWidget(e));
}

TEST_F(DialogFixture, PressWithoutReleaseOverTheButtonLeavesNoResult) {
    Dialog* d = Open(4, 2);
    Widget* ok = d->mYesButton.get();
    // Presses inside the OK button but lets go at (5, 5), outside it: the press is reported, the
    // release is not, and no result is set.
    manager.MouseMove(ok->mX + 5, ok->mY + 5);
    manager.MouseDown(ok->mX + 5, ok->mY + 5, 1);
    manager.MouseMove(5, 5);
    manager.MouseUp(5, 5, 1);
    EXPECT_EQ(app.dialogListener.events, (Names{"press 4 1000"}));
    EXPECT_EQ(d->mResult, Dialog::kNoResult);
    script = {[] {}, [] {}};  // the loop ends without a button
    EXPECT_EQ(d->WaitForResult(false), Dialog::kNoResult);
    // Two scripted steps plus the one that found the script empty.
    EXPECT_EQ(app.loopSteps, 3);

    // Leaving the manager also ends the wait.
    script = {[&] { Close(d); }, [] {}, [] {}};
    EXPECT_EQ(d->WaitForResult(false), Dialog::kNoResult);
    // Only the closing step ran; the wait did not use up the other two.
    EXPECT_EQ(script.size(), 2u);
}

TEST_F(DialogFixture, ModalDialogBlocksClicksBelowIt) {
    LogWidget screen("screen", nullptr);
    screen.Resize(0, 0, 800, 600);
    manager.AddWidget(&screen);
    manager.SendToBack(&screen);
    Open(1, 2);
    int32_t lx = 0;
    int32_t ly = 0;
    // The screen widget does cover (10, 10), but the modal dialog spans x 200 to 499 and y 100 to
    // 299, so nothing is found outside it.
    EXPECT_EQ(manager.FindTopWidgetAt(10, 10, &lx, &ly), nullptr);
    EXPECT_EQ(manager.FindTopWidgetAt(210, 110, &lx, &ly), dialogs[0].get());
    Close(dialogs[0].get());
    EXPECT_EQ(manager.FindTopWidgetAt(10, 10, &lx, &ly), &screen);
    // The screen is local to this test while the manager lives on in the fixture, so it must be
    // removed before it goes out of scope.
    manager.RemoveWidget(&screen);
}

TEST_F(DialogFixture, DraggingStopsEightPixelsBeyondTheEdges) {
    Dialog* d = Open(1, 2);
    manager.MouseMove(220, 120);
    manager.MouseDown(220, 120, 1);  // grab at (20, 20)
    EXPECT_EQ(app.cursors.back(), 2);
    manager.MouseMove(120, 120);
    EXPECT_EQ(d->mX, 100);
    EXPECT_EQ(d->mYesButton->mX, 124);  // the buttons come along
    manager.MouseMove(-50, 120);  // far left: x stops at -8
    EXPECT_EQ(d->mX, -8);
    EXPECT_EQ(d->mGrabX, 8);  // grab point: at least 8 pixels inside
    manager.MouseMove(5000, 5000);
    // The far limits are x = 800 - 300 + 8 = 508 and y = 600 - 200 + 8 = 408.
    EXPECT_EQ(d->mX, 800 - 300 + 8);
    EXPECT_EQ(d->mY, 600 - 200 + 8);
    // The grab point is limited too, to 291 of 300 across and 191 of 200 down, so it stays inside
    // the dialog however far the pointer runs.
    EXPECT_EQ(d->mGrabX, 300 - 9);
    EXPECT_EQ(d->mGrabY, 200 - 9);
    manager.MouseUp(5000, 5000, 1);
    EXPECT_EQ(app.cursors.back(), 0);
    EXPECT_FALSE(d->mDragging);

    manager.MouseDown(d->mX + 20, d->mY + 20, 2);  // a double click starts no drag
    EXPECT_FALSE(d->mDragging);
    manager.MouseUp(d->mX + 20, d->mY + 20, 1);
}

TEST_F(DialogFixture, FontsAreMadeOnFirstNeed) {
    Dialog d(nullptr, nullptr, 1, false, u"", u"", u"", 3);
    // Building a dialog asks for no fonts; the first height calculation does, even with empty
    // texts.
    EXPECT_TRUE(app.fontRequests.empty());
    // Empty texts and one button: insets, a gap and the button row.
    EXPECT_EQ(d.GetPreferredHeight(300), 24 + 24 + 8 + 24);
    ASSERT_EQ(app.fontRequests.size(), 2u);
    EXPECT_EQ(app.fontRequests[0].points, 14);
    EXPECT_EQ(app.fontRequests[1].points, 12);
    EXPECT_EQ(app.fontRequests[1].face, "Arial Unicode MS");
    d.GetPreferredHeight(300);
    // Measuring again reuses the two fonts already made.
    EXPECT_EQ(app.fontRequests.size(), 2u);

    // Header 12, spacing 10, one body line (ascent 10 + descent 2), footer gap and line, button.
    Dialog full(nullptr, nullptr, 2, false, u"Head", u"Body", u"Foot", 2);
    // Adds up to 142. The two buttons of mode 2 share one row, so the button height counts once.
    EXPECT_EQ(full.GetPreferredHeight(300), 48 + 12 + 10 + 12 + 8 + 12 + 8 + 8 + 24);
}

TEST_F(DialogFixture, DrawsTheDefaultFrameAndTheTexts) {
    MemoryImage target(nullptr);
    target.Create(300, 200);
    Dialog d(nullptr, nullptr, 1, false, u"Head", u"Body", u"Foot", 2);
    // Placed at the origin so that dialog coordinates are also pixel coordinates in the target.
    d.Resize(0, 0, 300, 200);
    Graphics g(&target);
    d.Draw(&g);
    const uint32_t* bits = target.GetBits();
    EXPECT_EQ(bits[12 * 300 + 12] & 0xFFFFFF, 0xFFFFFFu);  // outline
    EXPECT_EQ(bits[50 * 300 + 50] & 0xFFFFFF, 0x505050u);  // fill
    // The target starts empty, so the alpha byte shows the shadow's own strength, about half.
    EXPECT_EQ(bits[100 * 300 + 295] >> 24, 128u);          // shadow on the right
    ASSERT_EQ(app.fontLog->size(), 3u);
    // Header centred on the first baseline, body below it, footer after a line and a gap.
    EXPECT_EQ((*app.fontLog)[0].text, u"Head");
    EXPECT_EQ((*app.fontLog)[0].x, (300 - 24) / 2);
    // The top inset of 24 plus the font's ascent of 10. The x above centres a text 24 wide in 300,
    // giving 138.
    EXPECT_EQ((*app.fontLog)[0].y, 34);
    EXPECT_EQ((*app.fontLog)[0].color, RgbaColor(255, 255, 255));
    EXPECT_EQ((*app.fontLog)[1].text, u"Body");
    // From the header's baseline: descent 2, spacing 10 and the body's ascent 10 give 56.
    EXPECT_EQ((*app.fontLog)[1].y, 34 + 2 + 10 + 10);
    EXPECT_EQ((*app.fontLog)[1].color, RgbaColor(255, 255, 0));
    EXPECT_EQ((*app.fontLog)[2].text, u"Foot");
    EXPECT_EQ((*app.fontLog)[2].y, 46 + 12 + 12 + 8);
}

// A dialog waits inside a screen's update; during its loop steps a second dialog opens from a
// click handler and waits too, widgets come and go, and both end with their own results.
TEST_F(DialogFixture, NestedWaitsSurviveChangesToTheTree) {
    std::vector<std::string> log;
    LogWidget screen("screen", &log);
    screen.Resize(0, 0, 800, 600);
    LogWidget extra("extra", &log);
    extra.Resize(600, 0, 10, 10);
    LogWidget late("late", &log);
    manager.AddWidget(&screen);
    manager.AddWidget(&extra);
    Dialog* outer = Open(1, 2);
    Dialog* inner = nullptr;
    int32_t outerResult = 0;
    int32_t innerResult = 0;

    screen.onUpdate = [&] {
        // Each loop step updates the screen again while the wait below is still running. Setting
        // the result to -1 first makes those inner updates return here instead of starting another
        // wait.
        if (outerResult != 0) return;
        outerResult = -1;
        outerResult = outer->WaitForResult(true);
    };
    script = {
        [] {},
        [&] {
            // As from a click handler: a second modal dialog waits for its own result.
            inner = Open(2, 1);
            inner->Move(450, 380);  // clear of the outer dialog's buttons
            // Both waits draw their steps from the same script, so the outer dialog's remaining
            // steps are set aside while the inner one runs its own and are put back afterwards.
            std::deque<std::function<void()>> outerRest;
            outerRest.swap(script);
            script = {[&] { manager.RemoveWidget(&extra); },
                      [&] { manager.AddWidget(&late); },
                      [&] { Click(outer->mYesButton.get()); },  // below the inner one: ignored
                      [&] {
                          // The click on the outer dialog's button one step earlier must have had
                          // no effect while the inner dialog was modal.
                          EXPECT_EQ(outer->mResult, Dialog::kNoResult);
                          Click(inner->mNoButton.get());
                      }};
            innerResult = inner->WaitForResult(true);
            script.swap(outerRest);
        },
        [&] { Click(outer->mYesButton.get()); },
    };
    // This single update runs everything: both waits start and finish inside it.
    manager.UpdateFrame();

    EXPECT_EQ(innerResult, 1001);
    EXPECT_EQ(outerResult, 1000);
    // The inner dialog closes first, then the outer one, each with its own result.
    EXPECT_EQ(app.closedDialogs, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(manager.mBaseModalWidget, nullptr);
    EXPECT_TRUE(manager.mModalStack.empty());
    // What is left shows the changes made during the waits: "extra" is gone, "late" has joined,
    // and both dialogs took their buttons with them.
    EXPECT_EQ(ChildNames(manager), (Names{"screen", "late"}));

    // Every widget was updated once per update count, and the tree walks on normally.
    log.clear();
    manager.UpdateFrame();
    EXPECT_EQ(log, (Names{"screen:update", "late:update"}));
    // The new widget missed three updates: the outer frame, the first empty step and the step that
    // removed "extra". A larger or smaller gap would mean an update skipped or done twice.
    EXPECT_EQ(late.mUpdateCount, manager.mUpdateCount - 3);
    // The remaining widgets are locals of this test, so they leave the manager before they are
    // destroyed.
    manager.RemoveAllWidgets(false, false);
}

}  // namespace
