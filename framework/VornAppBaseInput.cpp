// The window procedure and the deferred input queue: messages are copied into the queue and
// handled one per loop step on the main thread, between fixed updates.
#include <algorithm>

#include "devices/display/DirectDraw.h"
#include "framework/DemoCommandId.h"
#include "framework/VornAppBase.h"
#include "framework/widgets/WidgetManager.h"
#include "graphics/display/DDInterface.h"
#include "platform/Clock.h"
#include "platform/DisplayPresenter.h"
#include "platform/EventPump.h"
#include "platform/SingleInstance.h"
#include "platform/Window.h"

using namespace platform;

namespace {

// One range test works because the move and the left, right and middle button messages have
// consecutive numbers. The wheel message lies just past the range, so IsQueuedMessage lists it by
// itself.
bool IsMouseMessage(uint32_t message) { return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK; }

// Decides what may pass the immediate part of AppWindowProc. A message type newly handled in
// HandleQueuedMessages must be added here too, or it is dropped before it reaches the queue.
bool IsQueuedMessage(uint32_t message) {
    switch (message) {
        case WM_ACTIVATEAPP:
        case WM_MOVE:
        case WM_SIZE:
        case WM_CLOSE:
        case WM_SYSCOLORCHANGE:
        case WM_DISPLAYCHANGE:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_TIMER:
        case WM_MOUSEWHEEL: return true;
        default: return IsMouseMessage(message);
    }
}

}  // namespace

// Feeds AppWindowProc from two sources: a notification seen by the instance lock, turned into a
// message for the main window, and the event pump. The loop checks mShutdown before each poll, so
// it stops as soon as a handled message shuts the program down.
void VornAppBase::PumpSystemMessages() {
    if (mInstanceLock && mInstanceLock->PollNotification() && mNotifyMessage != 0) {
        WindowMessage notify;
        notify.window = MainWindowId();
        notify.message = mNotifyMessage;
        AppWindowProc(notify);
    }
    if (!mEventPump) return;
    WindowMessage message;
    while (!mShutdown && mEventPump->PollMessage(message)) AppWindowProc(message);
}

// A message passes through stages, and each may end it: screensaver, immediate handling, open
// boxes and dialogs, the key hook, then demo keys and the queue. State that must be current at
// once, such as mHasFocus or mCtrlDown, is set here; the slower consequences wait for
// HandleQueuedMessages.
int32_t VornAppBase::AppWindowProc(const WindowMessage& m) {
    const uint32_t mainWindow = MainWindowId();

    // Once mWindowClosing is set this block is skipped, so one ending pushes one close message.
    // That message goes straight into the queue, past the coalescing below, and
    // HandleQueuedMessages turns it into Shutdown.
    if (mScreenSaverMode && !mWindowClosing) {
        // Screensaver mode: the first three moves to new places are swallowed; the fourth, a
        // key, a button or a deactivation ends the run.
        bool end = false;
        switch (m.message) {
            case WM_MOUSEMOVE:
                if (++mScreenSaverMoveCount < 4) return 0;
                end = true;
                break;
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN:
            case WM_CLOSE: end = true; break;
            case WM_ACTIVATEAPP: end = m.wParam == 0; break;
            default: break;
        }
        if (end) {
            mWindowClosing = true;
            WindowMessage close;
            close.window = mainWindow;
            close.message = WM_CLOSE;
            mDeferredMessages.push_back(close);
            return 0;
        }
    }

    switch (m.message) {
        case WM_ENABLE: mWindowDisabled = m.wParam == 0; return 0;
        case WM_PAINT:
            if (mInitialized && !mHidden) {
                // A redraw needs the main loop to be running, but the present below happens either
                // way.
                if (mInMainLoop) Redraw(nullptr);
                // The cursor thread drew onto the screen: only this thread may show it.
                CritSectGuard guard(DisplayLock());
                if (mDDInterface != nullptr && mDDInterface->mDD) mDDInterface->mDD->PresentIfDirty();
            }
            return 0;
        // Answering 0 to this message refuses to restore the minimised window.
        case WM_QUERYOPEN: return AllowRestore() ? 1 : 0;
        // A nonzero answer says the background is already erased, so the system doesn't paint over
        // the frame.
        case WM_ERASEBKGND: return 1;
        case WM_ENDSESSION: Shutdown(); return 0;
        case WM_SETCURSOR:
            if (!mHidden) UpdateCursor();
            return 1;
        case WM_NCLBUTTONDOWN: ResetUpdateTimer(); return 0;
        case WM_SYSCHAR: return 0;  // Alt+key makes no system beep here
        case WM_ACTIVATEAPP:
            // The flag changes on arrival, while the queued copy triggers UpdateActiveState later.
            // During a demo it stays as it was, so switching windows doesn't disturb playback.
            if (!mPlayingDemo && (m.window == mainWindow || m.window == 0)) mHasFocus = m.wParam != 0;
            break;
        default:
            // mNotifyMessage is a run-time value and can't be a case label, hence the test under
            // default.
            if (mNotifyMessage != 0 && m.message == mNotifyMessage) {
                HandleNotifyMessage(m.wParam, m.lParam);
                return 0;
            }
            if (!IsQueuedMessage(m.message)) return 0;
            break;
    }

    // Input made to dismiss a system box is lost; a close request never is.
    if (mPopupShown && m.message != WM_CLOSE) return 0;
    if (mOwnDialogManager != nullptr && HandleOwnDialogInput(m)) return 0;  // a dialog of its own is up

    const bool keyDown = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    const bool keyUp = m.message == WM_KEYUP || m.message == WM_SYSKEYUP;
    if (keyDown || keyUp) {
        // These follow arrival, ahead of the queue, whereas the widgets' mKeyDown follows
        // handling. They are set before the hook runs, so it sees a state that includes the
        // current key. A key press the hook takes is not queued, but its release still is.
        if (m.wParam == VK_CONTROL) mCtrlDown = keyDown;
        if (m.wParam == VK_MENU) mAltDown = keyDown;
        if (keyDown && KeyDownHook(static_cast<int32_t>(m.wParam), mCtrlDown, mAltDown)) return 0;
    }

    // Demo keys act here because HandleQueuedMessages leaves live input unhandled while a demo
    // plays. Characters steer playback; key presses go to the developer keys. Both are still
    // queued afterwards.
    if (mPlayingDemo) {
        if (m.message == WM_CHAR) {
            switch (m.wParam) {
                // Steps multiply: from 1.0, two presses give 2.25, and a minus then returns to
                // 1.5.
                case '+': mSpeedFactor *= 1.5; break;
                case '-': mSpeedFactor /= 1.5; break;
                case '=': mSpeedFactor = 1.0; break;
                case 'P':
                case 'p':
                    mDemoPaused = !mDemoPaused;
                    // Clearing the accumulated time and restarting the clock keeps the paused time
                    // from being made up in a burst of updates.
                    mTimeAccumulator = 0;
                    mLastTime = mClock->GetTickCount();
                    break;
                case 'N':
                case 'n':
                    // Steps a single update: at update 500 the target becomes 501.
                    mFastForwardTo = mUpdateCount + 1;
                    mFastForwardDrawNow = true;
                    break;
                case 'M':
                case 'm': mFastForward = true; break;
                case 'L':
                case 'l': ShowMarkerListDialog(); break;
                case 'J':
                case 'j': ShowJumpToTimeDialog(); break;
                case 'S':
                case 's':
                    // The level is saved before it is set to 0, so the next press can bring it
                    // back. Music and effects are judged separately, each by its own current
                    // volume.
                    if (GetMusicVolume() != 0) {
                        mDemoSavedMusicVolume = mMusicVolume;
                        SetMusicVolume(0);
                    } else {
                        SetMusicVolume(mDemoSavedMusicVolume);
                    }
                    if (GetSfxVolume() != 0) {
                        mDemoSavedSfxVolume = mSfxVolume;
                        SetSfxVolume(0);
                    } else {
                        SetSfxVolume(mDemoSavedSfxVolume);
                    }
                    break;
                case '0': mFastForwardTo = mDemoEndUpdate; break;
                default:
                    // The digits index the table from '4', in milliseconds before the end. With a
                    // frame time of 10, '4' jumps to 120000 / 10 = 12000 updates before the end
                    // and '9' to 500 before it; '0' above is the end itself.
                    if (m.wParam >= '4' && m.wParam <= '9') {
                        static const int32_t kBeforeEnd[] = {120000, 90000, 60000, 30000, 10000, 5000};
                        mFastForwardTo = mDemoEndUpdate - kBeforeEnd[m.wParam - '4'] / mFrameTime;
                    }
                    break;
            }
        } else if (m.message == WM_KEYDOWN) {
            DebugKeyDown(static_cast<int32_t>(m.wParam));
        }
    }

    // Coalescing: nothing after a close request that ends the program; one waiting timer; one
    // waiting colour or display change.
    bool queue = true;
    // Looking at the last entry is enough: once a program close is queued, nothing is added behind
    // it.
    if (!mDeferredMessages.empty() && IsProgramCloseRequest(mDeferredMessages.back())) {
        queue = false;
    } else if (m.message == WM_TIMER) {
        // Only neighbouring timers merge. With a timer and then a key waiting, another timer is
        // still queued, so timers keep their place among the input.
        queue = mDeferredMessages.empty() || mDeferredMessages.back().message != WM_TIMER;
    } else if (m.message == WM_SYSCOLORCHANGE || m.message == WM_DISPLAYCHANGE) {
        // Here the whole queue is searched, and either message stands for the other, since
        // HandleQueuedMessages treats both the same way.
        queue = std::none_of(mDeferredMessages.begin(), mDeferredMessages.end(), [](const DeferredMessage& d) {
            return d.message == WM_SYSCOLORCHANGE || d.message == WM_DISPLAYCHANGE;
        });
    }
    if (queue) mDeferredMessages.push_back(m);

    switch (m.message) {
        // mWindowMinimised follows the window at once; mMinimised changes when the queued message
        // is handled, together with muting and the active state.
        case WM_SIZE: mWindowMinimised = m.wParam == SIZE_MINIMIZED; return 0;
        case WM_CLOSE: OnCloseRequest(); return 0;
        default: return 0;
    }
}

// Handles at most one message and returns whether more are waiting. The entry is copied and
// removed first, so messages that arrive during handling line up behind it and it can't be handled
// twice.
bool VornAppBase::HandleQueuedMessages() {
    if (mDeferredMessages.empty()) return false;
    const DeferredMessage m = mDeferredMessages.front();
    mDeferredMessages.pop_front();
    const uint32_t mainWindow = MainWindowId();
    const bool onMain = m.window == mainWindow || m.window == 0;
    // Recorded before it is handled, so commands recorded during handling, such as kMouseEnter,
    // follow their message in the demo.
    if (IsRecordingDemo() && !mShutdown) RecordDemoMessage(m);

    // During a demo, live messages are still taken off the queue but have no effect, apart from
    // the close request tested at the end.
    if (!mPlayingDemo) {
        switch (m.message) {
            case WM_ACTIVATEAPP:
                if (onMain && !mHidden && !mShutdown) {
                    // Works from the current mHasFocus, not from the message's own value. If a
                    // loss and a return of focus are both queued before either is handled, both
                    // see focus held and nothing is switched off and on again.
                    UpdateActiveState();
                    if (mHasFocus && !mWindowStyleWindowed) mWidgetManager->MarkAllDirty();
                    // Losing focus while a URL is being opened is taken as the sign that it has
                    // opened.
                    if (mOpeningUrl && !mHasFocus) OnUrlOpened(mOpeningUrlText);
                }
                break;
            case WM_MOVE:
                // A minimised, maximised or full-screen position is not a place to come back to,
                // so only a normal visible window updates the preferred one. The frame sizes are
                // subtracted: x 108 with a left frame of 8 stores 100.
                if (onMain && mWindowed && mWindowStyleWindowed && mMainWindow && mMainWindow->IsVisible() &&
                    !mMainWindow->IsMinimised() && !mMainWindow->IsMaximised()) {
                    int x = 0, y = 0, left = 0, top = 0, right = 0, bottom = 0;
                    mMainWindow->GetPosition(x, y);
                    mMainWindow->GetFrameSize(left, top, right, bottom);
                    mPreferredX = x - left;
                    mPreferredY = y - top;
                }
                break;
            case WM_SIZE: {
                const bool minimisedNow = m.wParam == SIZE_MINIMIZED;
                // Acts on a change only, so further size messages in the same state don't mute or
                // unmute again.
                if (onMain && !mShutdown && minimisedNow != mMinimised) {
                    mMinimised = minimisedNow;
                    if (mMinimised) {
                        if (mAutoMuteOnFocusLoss) Mute(true);
                    } else {
                        if (mAutoMuteOnFocusLoss) Unmute(true);
                        mWidgetManager->MarkAllDirty();
                    }
                }
                UpdateActiveState();
                // Maximising the window means going to full screen.
                if (m.wParam == SIZE_MAXIMIZED) SetWindowed(false);
                break;
            }
            case WM_SYSCOLORCHANGE:
            case WM_DISPLAYCHANGE:
                mWidgetManager->OnSystemColorsChangedAll();
                mWidgetManager->MarkAllDirty();
                break;
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN: {
                // Input is stamped with the last timer tick rather than a fresh clock reading, so
                // it is only as fine as the timer.
                mLastInputTime = mLastTimerTick;
                const int32_t key = static_cast<int32_t>(m.wParam);
                if (m.message == WM_SYSKEYDOWN && m.wParam == VK_RETURN) {
                    // Alt+Enter switches between windowed and full screen, unless the program
                    // had to choose one of them.
                    if (!mForcedFullScreen && !mFullScreenFailed) SetWindowed(!mWindowed);
                    // Alt is still held here, and its release may not arrive after the switch;
                    // forgetting the keys keeps it from staying down. The key press itself never
                    // reaches the widgets, even if no switch was allowed.
                    ClearKeyStates();
                    break;
                }
                // Ctrl+Alt+D. The modifiers are read from the widgets' table, so their own presses
                // must have been handled earlier. The D then goes on like any other key.
                if (m.wParam == 'D' && mWidgetManager->mKeyDown[VK_CONTROL] && mWidgetManager->mKeyDown[VK_MENU])
                    mDeveloperMode = !mDeveloperMode;
                if (mDeveloperMode && DebugKeyDown(key)) break;
                mWidgetManager->KeyDown(key);
                break;
            }
            case WM_KEYUP:
            case WM_SYSKEYUP:
                mLastInputTime = mLastTimerTick;
                mWidgetManager->KeyUp(static_cast<int32_t>(m.wParam));
                break;
            case WM_CHAR:
                mLastInputTime = mLastTimerTick;
                mWidgetManager->KeyChar(static_cast<char16_t>(m.wParam));
                break;
            case WM_TIMER:
                if (!mHidden && mInMainLoop) HandleTimerMessage(m);
                break;
            case WM_MOUSEWHEEL:
                // Turns the wheel distance into signed notches: 240 gives 2 and -120 gives -1.
                mWidgetManager->MouseWheel(static_cast<int8_t>(WheelDelta(m.wParam) / WHEEL_DELTA));
                break;
            default:
                if (IsMouseMessage(m.message) && !mHidden) DispatchMouseMessage(m);
                break;
        }
    }

    // Stands outside the demo test, so the program can be closed during playback as well.
    if (IsProgramCloseRequest(m)) {
        mWindowClosing = true;
        Shutdown();
    }
    return !mDeferredMessages.empty();
}

// Window 0 counts as the main window. A close addressed to a window that has since been replaced
// also ends the program, so a request made just before a mode switch isn't lost. Closing another
// window doesn't.
bool VornAppBase::IsProgramCloseRequest(const DeferredMessage& m) const {
    if (m.message != WM_CLOSE) return false;
    if (m.window == 0 || m.window == MainWindowId() || m.window == kInvisibleWindowId) return true;
    return std::find(mReplacedWindowIds.begin(), mReplacedWindowIds.end(), m.window) != mReplacedWindowIds.end();
}

void VornAppBase::HandleTimerMessage(const DeferredMessage&) {
    const uint32_t t = mClock->GetTickCount();
    // A gap of more than 500 ms starts a new run of ticks. Ticks at 1000 and 1400 belong together;
    // one at 2000 sets mTimerRunSince to 2000, so the URL checks below wait until after 7000.
    if (t - mLastTimerTick > 500) mTimerRunSince = t;
    mLastTimerTick = t;

    if (mOpeningUrl && t - mTimerRunSince > 5000) {
        // After 8 seconds without focus the URL counts as opened; after 12 seconds with focus it
        // counts as failed. Between the two, a focused program keeps waiting.
        if (t - mUrlOpenStart > 8000 && !mHasFocus)
            OnUrlOpened(mOpeningUrlText);
        else if (t - mUrlOpenStart > 12000 && mHasFocus)
            OnUrlOpenFailed(mOpeningUrlText);
    }

    if (!mMainWindow) return;
    bool inside = false;
    int x = 0, y = 0;
    // The pointer is polled because move messages normally stop once it is outside the window, so
    // DispatchMouseMessage can notice an entry but not a departure.
    mMainWindow->GetPointerPosition(x, y);
    if (mPresenter) mPresenter->MapPointer(x, y, x, y);
    // The position is already in frame coordinates here, so a pointer over the bars around a
    // letterboxed frame counts as outside.
    if (mMainWindow->IsPointerInside() && mDDInterface != nullptr)
        inside = x >= 0 && y >= 0 && x < mDDInterface->mDisplayWidth && y < mDDInterface->mDisplayHeight;
    if (inside != mMouseInWindow) {
        if (IsRecordingDemo()) RecordDemoCommand(inside ? DemoCommandId::kMouseEnter : DemoCommandId::kMouseLeave);
        if (!inside) {
            mWidgetManager->MapMouseToWidgets(x, y);
            mWidgetManager->MouseLeftWindow();
        }
        mMouseInWindow = inside;
        UpdateCursor();
    }
}

// A button message is treated as a move first, so the widgets know the new position before
// MouseDown or MouseUp. Window positions become frame ones, then widget ones; swapping these two
// steps would scale the wrong values.
void VornAppBase::DispatchMouseMessage(const DeferredMessage& m) {
    int x = LParamX(m.lParam);
    int y = LParamY(m.lParam);
    // Full screen shows the frame letterboxed on the desktop: window positions become frame ones.
    if (mPresenter) mPresenter->MapPointer(x, y, x, y);
    mWidgetManager->MapMouseToWidgets(x, y);
    mLastInputTime = mLastTimerTick;
    mWidgetManager->MouseMove(x, y);
    if (!mMouseInWindow) {
        if (IsRecordingDemo()) RecordDemoCommand(DemoCommandId::kMouseEnter);
        mMouseInWindow = true;
        UpdateCursor();
    }

    // The sign tells left from right and the size single from double: 1 and 2 are left, -1 and -2
    // right. Middle is 3 either way. The bit is needed for releases only, and a plain move leaves
    // through default.
    int32_t downCode = 0, upCode = 0, bit = 0;
    switch (m.message) {
        case WM_LBUTTONDOWN: downCode = 1; break;
        case WM_LBUTTONDBLCLK: downCode = 2; break;
        case WM_RBUTTONDOWN: downCode = -1; break;
        case WM_RBUTTONDBLCLK: downCode = -2; break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK: downCode = 3; break;
        case WM_LBUTTONUP: upCode = 1, bit = 1; break;
        case WM_RBUTTONUP: upCode = -1, bit = 2; break;
        case WM_MBUTTONUP: upCode = 3, bit = 4; break;
        default: return;
    }
    if (downCode != 0) {
        // With the pointer captured, the release still arrives if the button is let go outside the
        // window.
        if (mMainWindow) mMainWindow->CapturePointer();
        mWidgetManager->MouseDown(x, y, downCode);
    } else {
        // Capture lasts until no other button is held. With left (1) and right (2) down the mask
        // is 3: releasing left leaves 2 and keeps it, releasing right then leaves 0 and frees it.
        if ((mWidgetManager->mHeldButtons & ~bit) == 0 && mMainWindow) mMainWindow->ReleasePointer();
        mWidgetManager->MouseUp(x, y, upCode);
    }
}

// The program is active when it has focus and isn't minimised, and the work is done only when that
// changes: losing focus while already minimised does nothing more. mActive is set first, so a
// nested call from a focus handler finds nothing left to do.
void VornAppBase::UpdateActiveState() {
    const bool now = mHasFocus && !mMinimised;
    if (now == mActive) return;
    mActive = now;
    if (now) {
        if (mAutoMuteOnFocusLoss) Unmute(true);
        mWidgetManager->GotFocus();
        GotFocus();
    } else {
        if (mAutoMuteOnFocusLoss) Mute(true);
        mWidgetManager->LostFocus();
        LostFocus();
        if (mMainWindow) mMainWindow->ReleasePointer();
        mWidgetManager->ReleaseMouseCapture();
    }
}

// Clears both records of the keyboard, the widgets' table and the flags AppWindowProc keeps;
// clearing just one would leave them disagreeing about Ctrl and Alt.
void VornAppBase::ClearKeyStates() {
    mWidgetManager->mKeyDown.fill(false);
    mCtrlDown = false;
    mAltDown = false;
}

// Names the Alt combinations with a meaning here: Enter for the screen mode and R for re-reading
// values. Only A to Z are folded to lower case, so 'R' (82) becomes 'r' (114).
bool VornAppBase::IsSysCharHandled(uint32_t character) {
    const uint32_t c = character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character;
    return c == '\r' || c == 'r';
}
