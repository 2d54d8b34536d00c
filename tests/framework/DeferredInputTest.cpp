// The window procedure and the deferred queue: order, coalescing, click codes, Alt+Enter,
// muting on focus loss, the single-instance notification and closing.
#include <gtest/gtest.h>

#include "tests/support/VornAppTestApp.h"

using namespace platform;

namespace {

// Sends messages straight to AppWindowProc of a TestApp, pumps the queue by hand, then reads what
// reached the widgets from the strings in screen.events. The work falls into two halves: some
// effects, such as the focus flag or the second-instance count, are checked as soon as the window
// procedure returns, while widget events appear only after HandleQueuedMessages or RunLoopStep has
// run. Checks on the length of mDeferredMessages therefore stand before Drain, which repeats
// HandleQueuedMessages until it answers false. Each test builds its own app, so no queue or mute
// count carries over.
void Drain(TestApp& app) {
    while (app.HandleQueuedMessages()) {
    }
}

TEST(DeferredInput, MessagesAreHandledInOrderOnePerCall) {
    TestApp app;
    app.AppWindowProc(Msg(WM_KEYDOWN, 'A'));
    app.AppWindowProc(Msg(WM_CHAR, 'a'));
    app.AppWindowProc(Msg(WM_MOUSEMOVE, 0, MakeLParam(5, 6)));
    app.AppWindowProc(Msg(WM_MOUSEMOVE, 0, MakeLParam(7, 8)));
    app.AppWindowProc(Msg(WM_KEYUP, 'A'));
    EXPECT_TRUE(app.screen.events.empty());  // nothing happens inside the window procedure

    EXPECT_TRUE(app.HandleQueuedMessages());
    EXPECT_EQ(app.screen.events, std::vector<std::string>{"keydown 65"});
    Drain(app);
    // Mouse moves are not merged: each position reaches the widgets.
    EXPECT_EQ(app.screen.events,
              (std::vector<std::string>{"keydown 65", "char 97", "move 5,6", "move 7,8", "keyup 65"}));
    // An empty queue answers false; Drain relies on this to stop.
    EXPECT_FALSE(app.HandleQueuedMessages());
}

TEST(DeferredInput, LoopStepHandlesOneMessageBeforeTheNextTimedStep) {
    TestApp app;
    app.AppWindowProc(Msg(WM_CHAR, 'x'));
    app.AppWindowProc(Msg(WM_CHAR, 'y'));
    app.RunLoopStep();
    EXPECT_EQ(app.screen.events.size(), 1u);
    // 'y' is still waiting, so the state stays at 0 and the next step goes to the queue again.
    EXPECT_EQ(app.mLoopState, 0);
    app.RunLoopStep();
    EXPECT_EQ(app.screen.events.size(), 2u);
    EXPECT_EQ(app.mLoopState, 1);  // queue empty: the next step is a timed one
}

TEST(DeferredInput, TimersCollapseAndNothingFollowsAClose) {
    TestApp app;
    for (int i = 0; i < 50; ++i) app.AppWindowProc(Msg(WM_TIMER, VornAppBase::kFrameTimerId));
    EXPECT_EQ(app.mDeferredMessages.size(), 1u);
    app.AppWindowProc(Msg(WM_SYSCOLORCHANGE));
    app.AppWindowProc(Msg(WM_TIMER, VornAppBase::kFrameTimerId));
    app.AppWindowProc(Msg(WM_DISPLAYCHANGE));
    // Fifty timers made one entry, but a timer that comes after the colour change gets its own:
    // merging does not reach back past another message. The display change adds nothing to the
    // count.
    EXPECT_EQ(app.mDeferredMessages.size(), 3u);  // timer, colour change, timer

    app.AppWindowProc(Msg(WM_CHAR, 'q'));
    app.AppWindowProc(Msg(WM_CLOSE));
    app.AppWindowProc(Msg(WM_CHAR, 'z'));
    app.AppWindowProc(Msg(WM_CLOSE));
    // The three entries from above plus 'q' and the first close. Once a close is queued, both the
    // later character and the second close are dropped.
    EXPECT_EQ(app.mDeferredMessages.size(), 5u);
    EXPECT_EQ(app.mDeferredMessages.back().message, WM_CLOSE);

    Drain(app);
    EXPECT_EQ(app.screen.events, std::vector<std::string>{"char 113"});  // handled before the close
    EXPECT_TRUE(app.mWindowClosing);
    EXPECT_TRUE(app.mShutdown);
}

TEST(DeferredInput, MouseButtonsGiveTheirClickCodes) {
    struct Case {
        uint32_t message;
        const char* event;
    };
    // The sign and size of the code carry button and click count: left gives 1 and 2, right gives
    // -1 and -2, middle gives 3. A release repeats the single-click code of its button.
    const Case cases[] = {
        {WM_LBUTTONDOWN, "down 3,4 1"}, {WM_LBUTTONDBLCLK, "down 3,4 2"}, {WM_LBUTTONUP, "up 3,4 1"},
        {WM_RBUTTONDOWN, "down 3,4 -1"}, {WM_RBUTTONDBLCLK, "down 3,4 -2"}, {WM_RBUTTONUP, "up 3,4 -1"},
        {WM_MBUTTONDOWN, "down 3,4 3"}, {WM_MBUTTONUP, "up 3,4 3"},
    };
    for (const Case& c : cases) {
        TestApp app;
        app.AppWindowProc(Msg(WM_LBUTTONDOWN, 0, MakeLParam(3, 4)));  // a press to release
        app.AppWindowProc(Msg(WM_RBUTTONDOWN, 0, MakeLParam(3, 4)));
        app.AppWindowProc(Msg(WM_MBUTTONDOWN, 0, MakeLParam(3, 4)));
        Drain(app);
        // The three presses were only preparation; without clearing them, a message that produced
        // no event could still match one of theirs.
        app.screen.events.clear();
        app.AppWindowProc(Msg(c.message, 0, MakeLParam(3, 4)));
        Drain(app);
        ASSERT_FALSE(app.screen.events.empty()) << c.event;
        EXPECT_EQ(app.screen.events.back(), c.event);
    }
}

TEST(DeferredInput, WheelGivesNotchesAndPositionsMapIntoWidgetSpace) {
    TestApp app;
    // The wheel distance sits in the high word as a signed 16-bit value, 120 to a notch: -240
    // gives -2, and 130 gives 1 with the remaining 10 not shown in the event.
    app.AppWindowProc(Msg(WM_MOUSEWHEEL, MakeWParam(0, static_cast<uint32_t>(-240)), 0));
    app.AppWindowProc(Msg(WM_MOUSEWHEEL, MakeWParam(0, 130), 0));
    // Negative client coordinates arrive as signed 16-bit words.
    app.AppWindowProc(Msg(WM_MOUSEMOVE, 0, MakeLParam(-2, 300)));
    Drain(app);
    // The move to -2,300 adds no widget event, so its position is checked through the manager's
    // last mouse coordinates instead.
    EXPECT_EQ(app.screen.events, (std::vector<std::string>{"wheel -2", "wheel 1"}));
    EXPECT_EQ(app.mWidgetManager->mLastMouseX, -2);
    EXPECT_EQ(app.mWidgetManager->mLastMouseY, 300);

    // A display half the size of the application area maps positions by its scale.
    app.mWidgetManager->Resize(IntRect(0, 0, 320, 240), IntRect(0, 0, 640, 480));
    app.screen.events.clear();
    app.AppWindowProc(Msg(WM_MOUSEMOVE, 0, MakeLParam(100, 50)));
    Drain(app);
    // 100 * 640 / 320 = 200 and 50 * 480 / 240 = 100.
    EXPECT_EQ(app.screen.events, std::vector<std::string>{"move 200,100"});
}

TEST(DeferredInput, AltEnterSwitchesScreenModeUnlessTheProgramChoseIt) {
    TestApp app;
    ASSERT_TRUE(app.mWindowed);
    // Alt goes down first so that the checks for cleared key states have something to clear.
    app.AppWindowProc(Msg(WM_SYSKEYDOWN, VK_MENU));
    app.AppWindowProc(Msg(WM_SYSKEYDOWN, VK_RETURN));
    Drain(app);
    EXPECT_FALSE(app.mWindowed);
    EXPECT_FALSE(app.mAltDown);  // key states cleared
    EXPECT_FALSE(app.mWidgetManager->mKeyDown[VK_MENU]);
    // No new Alt press is sent although its state was just cleared: a system key message with
    // Return is enough to switch back.
    app.AppWindowProc(Msg(WM_SYSKEYDOWN, VK_RETURN));
    Drain(app);
    EXPECT_TRUE(app.mWindowed);

    // The first pass is a forced full screen, the second a full screen that failed and left a
    // window. Either flag alone must block the switch, so mWindowed keeps its starting value in
    // both.
    for (bool forced : {true, false}) {
        TestApp chosen;
        chosen.mForcedFullScreen = forced;
        chosen.mFullScreenFailed = !forced;
        chosen.mWindowed = !forced;
        chosen.AppWindowProc(Msg(WM_SYSKEYDOWN, VK_RETURN));
        Drain(chosen);
        EXPECT_EQ(chosen.mWindowed, !forced);
    }
    // A maximised window goes full screen.
    TestApp maximised;
    maximised.AppWindowProc(Msg(WM_SIZE, SIZE_MAXIMIZED));
    Drain(maximised);
    EXPECT_FALSE(maximised.mWindowed);
}

TEST(DeferredInput, FocusLossAndMinimisingMuteOnce) {
    TestApp app;
    auto* music = new RecordingMusic();
    app.mMusicInterface = music;
    app.SetMusicVolume(0.5);
    EXPECT_EQ(music->volume_, 0.5);

    app.AppWindowProc(Msg(WM_ACTIVATEAPP, 0));
    EXPECT_FALSE(app.mHasFocus);  // at once, in the window procedure
    // Minimising is a second reason to be silent while focus is already gone. It must not announce
    // the loss again or add a mute that the return of focus would leave behind.
    app.AppWindowProc(Msg(WM_SIZE, SIZE_MINIMIZED));
    EXPECT_TRUE(app.mWindowMinimised);
    Drain(app);
    EXPECT_EQ(app.lostFocus, 1);  // announced once
    EXPECT_TRUE(app.IsMuted());
    // Equal counts mean that the whole mute is automatic and none of it is the player's.
    EXPECT_EQ(app.mAutoMuteCount, app.mMuteCount);
    EXPECT_EQ(music->volume_, 0.0);
    EXPECT_TRUE(app.mMinimised);

    app.SetMusicVolume(0.7);  // stored, still silent
    EXPECT_EQ(music->volume_, 0.0);

    app.AppWindowProc(Msg(WM_SIZE, SIZE_RESTORED));
    app.AppWindowProc(Msg(WM_ACTIVATEAPP, 1));
    Drain(app);
    EXPECT_EQ(app.gotFocus, 1);
    EXPECT_EQ(app.lostFocus, 1);
    EXPECT_EQ(app.mMuteCount, 0);
    EXPECT_EQ(app.mAutoMuteCount, 0);
    // The volume set during the mute is applied now, not the 0.5 that was in force when focus was
    // lost.
    EXPECT_EQ(music->volume_, 0.7);

    // The automatic mute is not a setting: only the player's own mute is stored.
    app.AppWindowProc(Msg(WM_ACTIVATEAPP, 0));
    Drain(app);
    app.Mute(false);
    app.WriteSettings();
    // Starts at a value that is neither 0 nor 1, so a read that stored nothing cannot pass for a
    // setting.
    int32_t muted = -1;
    ASSERT_TRUE(app.RegistryReadInteger("Muted", muted));
    EXPECT_EQ(muted, 1);
    app.Unmute(false);
    // Focus has not come back, so the app has only its automatic mute left, and that must be
    // stored as 0.
    app.WriteSettings();
    ASSERT_TRUE(app.RegistryReadInteger("Muted", muted));
    EXPECT_EQ(muted, 0);
}

TEST(DeferredInput, NotificationOfASecondInstanceIsHandledAtOnce) {
    TestApp app;
    app.mNotifyMessage = RegisterWindowMessage("VornTestNotify");
    // The number is assigned at run time and 0 means that registration failed.
    ASSERT_NE(app.mNotifyMessage, 0u);
    app.AppWindowProc(Msg(app.mNotifyMessage));
    EXPECT_EQ(app.notified, 1);
    EXPECT_TRUE(app.mDeferredMessages.empty());
}

TEST(DeferredInput, HookAndSystemBoxesKeepInputAway) {
    struct SwallowingApp : TestApp {
        // Returning true keeps the key out of the queue; here that applies to Ctrl+K alone.
        bool KeyDownHook(int32_t key, bool ctrl, bool) override { return key == 'K' && ctrl; }
    } app;
    app.AppWindowProc(Msg(WM_KEYDOWN, VK_CONTROL));
    app.AppWindowProc(Msg(WM_KEYDOWN, 'K'));
    // The one entry is the Control press. The hook already sees Ctrl as held although nothing was
    // drained, so the modifier state is followed in the window procedure, not when the queue is
    // handled.
    EXPECT_EQ(app.mDeferredMessages.size(), 1u);
    // While this flag is set, the mouse press below is not queued.
    app.mPopupShown = true;
    app.AppWindowProc(Msg(WM_LBUTTONDOWN, 0, MakeLParam(1, 1)));
    EXPECT_EQ(app.mDeferredMessages.size(), 1u);
    EXPECT_TRUE(app.IsSysCharHandled('\r'));
    EXPECT_TRUE(app.IsSysCharHandled('R'));
    EXPECT_FALSE(app.IsSysCharHandled('x'));
}

TEST(DeferredInput, ScreensaverRunEndsOnTheFourthMoveOrAKey) {
    TestApp app;
    app.mScreenSaverMode = true;
    // The first three moves are swallowed without being queued, so a small jolt of the mouse does
    // not end the run.
    for (int i = 0; i < 3; ++i) app.AppWindowProc(Msg(WM_MOUSEMOVE, 0, MakeLParam(i, i)));
    EXPECT_TRUE(app.mDeferredMessages.empty());
    app.AppWindowProc(Msg(WM_MOUSEMOVE, 0, MakeLParam(9, 9)));
    Drain(app);
    EXPECT_TRUE(app.mShutdown);

    TestApp keyed;
    keyed.mScreenSaverMode = true;
    // A key needs no count: the first press ends the run.
    keyed.AppWindowProc(Msg(WM_KEYDOWN, 'A'));
    Drain(keyed);
    EXPECT_TRUE(keyed.mShutdown);
}

}  // namespace
