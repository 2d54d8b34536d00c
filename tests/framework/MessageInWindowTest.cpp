// Boxes: a box the system cannot show is shown in the program's window and answered there; a
// box asked for on another thread opens nothing.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <thread>

#include "framework/MessageDialog.h"
#include "platform/DisplayPresenter.h"
#include "platform/EventPump.h"
#include "platform/MessageBox.h"
#include "platform/Thread.h"
#include "platform/Window.h"
#include "tests/support/VornAppTestApp.h"

using namespace platform;

namespace {

// An event pump that hands out the messages a test queues, and lets the test look in before
// each poll (to see what the window shows while the program waits for input).
class ScriptedPump : public EventPump {
public:
    bool PollMessage(WindowMessage& out) override {
        if (beforePoll) beforePoll();
        if (queued.empty()) return false;
        out = queued.front();
        queued.pop_front();
        return true;
    }
    bool WaitMessage(WindowMessage& out, uint32_t) override { return PollMessage(out); }
    void SetTimer(uint32_t, uint32_t) override {}
    void KillTimer(uint32_t) override {}

    std::deque<WindowMessage> queued;
    std::function<void()> beforePoll;
};

// The test application with an event pump of the test's: input reaches it as from a window.
class PumpedApp : public TestApp {
public:
    PumpedApp() {
        auto owned = std::make_unique<ScriptedPump>();
        pump = owned.get();
        mEventPump = std::move(owned);
    }
    HeadlessPresenter& Presenter() { return *static_cast<HeadlessPresenter*>(GetPresenter()); }
    ScriptedPump* pump;
};

bool IsNear(uint32_t rgb, uint32_t r, uint32_t g, uint32_t b) {
    auto near = [](uint32_t a, uint32_t want) { return (a > want ? a - want : want - a) <= 16; };
    return near(rgb >> 16 & 0xFF, r) && near(rgb >> 8 & 0xFF, g) && near(rgb & 0xFF, b);
}

int CountNear(const std::vector<uint32_t>& frame, uint32_t r, uint32_t g, uint32_t b) {
    int n = 0;
    for (uint32_t p : frame) n += IsNear(p, r, g, b);
    return n;
}

TEST(MessageDialog, KeysButtonsAndDismissalGiveTheAnswersOfTheSet) {
    struct Case {
        uint32_t flags;
        const char* input;  // "return", "escape", "first", "second", "dismiss"
        int32_t answer;
    } cases[] = {
        {MB_OK, "return", IDOK},          {MB_OK, "escape", IDOK},        {MB_OK, "first", IDOK},
        {MB_OK, "dismiss", IDOK},         {MB_YESNO, "return", IDYES},    {MB_YESNO, "escape", IDNO},
        {MB_YESNO, "second", IDNO},       {MB_OKCANCEL, "first", IDOK},   {MB_OKCANCEL, "dismiss", IDCANCEL},
        {MB_OKCANCEL, "escape", IDCANCEL},
    };
    TestApp app;
    for (const Case& c : cases) {
        MessageDialog dialog(1, u"Caption", u"Text", c.flags | MB_ICONERROR, u"OK");
        const std::string input = c.input;
        if (input == "return") dialog.KeyDown(static_cast<int32_t>(VK_RETURN));
        if (input == "escape") dialog.KeyDown(static_cast<int32_t>(VK_ESCAPE));
        if (input == "first") dialog.ButtonRelease(Dialog::kFirstButtonId);
        if (input == "second") dialog.ButtonRelease(Dialog::kSecondButtonId);
        if (input == "dismiss") dialog.Dismiss();
        EXPECT_EQ(dialog.Answer(), c.answer) << c.flags << " " << input;
        dialog.KeyDown(static_cast<int32_t>(VK_RETURN));  // a second answer changes nothing
        EXPECT_EQ(dialog.Answer(), c.answer) << c.flags << " " << input;
    }
    EXPECT_FALSE(MessageDialog::HasDialogForm(MB_YESNOCANCEL));
    EXPECT_FALSE(MessageDialog::HasDialogForm(MB_ABORTRETRYIGNORE));
}

TEST(MessageInWindow, AFatalErrorTheSystemCannotShowIsShownInTheWindowUntilAnswered) {
    PumpedApp app;
    ScriptedMessageBoxes boxes({0});  // the system's box cannot be shown
    ScopedMessageBoxBackend scope(boxes);
    std::vector<uint32_t> shown;
    app.pump->beforePoll = [&] {
        if (!shown.empty() || app.Presenter().PresentCount() == 0) return;
        shown = app.Presenter().Frame();
        app.pump->queued.push_back(Msg(WM_KEYDOWN, VK_RETURN));
    };
    app.ShowFatalError(u"The game cannot start: its data folder is missing.");
    ASSERT_EQ(boxes.requests().size(), 1u);  // the system's box came first
    ASSERT_FALSE(shown.empty()) << "no frame was shown";
    // A dialog on black: its grey fill, its white caption and yellow text, its light button.
    EXPECT_TRUE(IsNear(shown.front(), 0, 0, 0));
    EXPECT_GT(CountNear(shown, 80, 80, 80), 10000);
    EXPECT_GT(CountNear(shown, 255, 255, 255), 50);
    EXPECT_GT(CountNear(shown, 255, 255, 0), 200);
    EXPECT_FALSE(app.mShutdown);
}

TEST(MessageInWindow, ACloseRequestAnswersAsABoxClosedWithoutAButtonAndThenEndsTheProgram) {
    PumpedApp app;
    ScriptedMessageBoxes boxes({0});
    ScopedMessageBoxBackend scope(boxes);
    app.pump->queued.push_back(Msg(WM_CLOSE));
    EXPECT_EQ(app.ShowMessageBoxAnsi("Keep going?", "Question", MB_YESNO), IDNO);
    for (int i = 0; i < 20 && !app.mShutdown; ++i) app.RunLoopStep();
    EXPECT_TRUE(app.mShutdown);
}

TEST(MessageInWindow, WithoutAnEventSystemNothingWaitsAndTheAnswerSaysNotShown) {
    TestApp app;  // no pump: nothing could answer a dialog in the window
    ScriptedMessageBoxes boxes({0});
    ScopedMessageBoxBackend scope(boxes);
    EXPECT_EQ(app.ShowMessageBoxAnsi("Warning", "Caption", MB_OK), 0);
}

TEST(MessageInWindow, ABoxAskedForOnAnotherThreadOpensNothing) {
    TestApp app;
    app.mMainThreadId = CurrentThreadId();
    ScriptedMessageBoxes boxes;
    ScopedMessageBoxBackend scope(boxes);
    int32_t answer = -1;
    std::thread worker([&] {
        answer = app.ShowMessageBoxAnsi("Not Found Item!", "data/images/x.png", MB_OK);
        app.ShowFatalErrorAnsi("worker");
    });
    worker.join();
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(boxes.requests().empty());
    // The main thread's own box is shown.
    EXPECT_EQ(app.ShowMessageBoxAnsi("Main", "Caption", MB_OK), IDOK);
    EXPECT_EQ(boxes.requests().size(), 1u);
}

}  // namespace
