// Mouse, wheel, window-state and posted messages through the real pump on the dummy driver.
#include <chrono>
#include <thread>

#include "platform/WindowMessages.h"
#include "tests/platform/WindowTestSupport.h"

using namespace platform;

namespace {

class EventPumpMouse : public window_test::DummyVideoTest {};

// Fills both the whole-notch and the precise amount, so a test can send either kind of wheel
// event. A failed push is reported but ends only this helper.
void PushWheel(uint32_t windowId, int y, float preciseY, bool flipped) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = windowId;
    e.wheel.y = y;
    e.wheel.preciseY = preciseY;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

}  // namespace

TEST_F(EventPumpMouse, MovesCarryClientPositionAndHeldButtons) {
    PushMotion(10, 20, SDL_BUTTON_LMASK | SDL_BUTTON_MMASK);
    PushMotion(-5, -7);  // outside, while captured
    PushMotion(799, 599);
    const auto got = Drain();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(got[0].wParam, MK_LBUTTON | MK_MBUTTON);
    EXPECT_EQ(got[0].lParam, MakeLParam(10, 20));
    // Each coordinate takes 16 bits of lParam and must be read back as signed, or -5 would come
    // out as 65531.
    EXPECT_EQ(LParamX(got[1].lParam), -5);
    EXPECT_EQ(LParamY(got[1].lParam), -7);
    EXPECT_EQ(got[1].wParam, 0u);
    // Spells out the packing: y in the high word and x in the low word.
    EXPECT_EQ(got[2].lParam, 599 << 16 | 799);

    int x = 0, y = 0;
    // The window reports the position of the last motion event that went through the pump.
    window->GetPointerPosition(x, y);
    EXPECT_EQ(x, 799);
    EXPECT_EQ(y, 599);
    EXPECT_TRUE(window->IsPointerInside());
    PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    // The leave event takes effect only when it is pumped, though its messages are of no interest
    // here.
    Drain();
    EXPECT_FALSE(window->IsPointerInside());
}

// The fourth argument's neighbour, the click count, decides the message: 1 is a press, 2 a double
// click and 3 a press again. A double click replaces the second press rather than following it.
// Thirteen events give twelve messages, as the side button gives none.
TEST_F(EventPumpMouse, ButtonsAndDoubleClicks) {
    PushButton(true, SDL_BUTTON_LEFT, 1, 3, 4);
    PushButton(false, SDL_BUTTON_LEFT, 1, 3, 4);
    PushButton(true, SDL_BUTTON_LEFT, 2, 3, 4);
    PushButton(false, SDL_BUTTON_LEFT, 2, 3, 4);
    PushButton(true, SDL_BUTTON_LEFT, 3, 3, 4);  // a third quick click is a plain click again
    PushButton(false, SDL_BUTTON_LEFT, 3, 3, 4);
    PushButton(true, SDL_BUTTON_RIGHT, 1, 5, 6);
    PushButton(true, SDL_BUTTON_RIGHT, 2, 5, 6);
    PushButton(false, SDL_BUTTON_RIGHT, 2, 5, 6);
    PushButton(true, SDL_BUTTON_MIDDLE, 1, 7, 8);
    PushButton(false, SDL_BUTTON_MIDDLE, 1, 7, 8);
    PushButton(true, SDL_BUTTON_MIDDLE, 2, 7, 8);
    PushButton(true, SDL_BUTTON_X1, 1, 7, 8);  // no message for the side buttons
    const auto got = Drain();
    const uint32_t want[] = {WM_LBUTTONDOWN, WM_LBUTTONUP,     WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                             WM_LBUTTONDOWN, WM_LBUTTONUP,     WM_RBUTTONDOWN,   WM_RBUTTONDBLCLK,
                             WM_RBUTTONUP,   WM_MBUTTONDOWN,   WM_MBUTTONUP,     WM_MBUTTONDBLCLK};
    ASSERT_EQ(got.size(), std::size(want));
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].message, want[i]) << i;
    EXPECT_EQ(got[0].lParam, MakeLParam(3, 4));
    EXPECT_EQ(got[0].wParam, MK_LBUTTON);  // the pressed button counts as held
    EXPECT_EQ(got[1].wParam, 0u);          // the released one no longer
    EXPECT_EQ(got[9].lParam, MakeLParam(7, 8));
}

TEST_F(EventPumpMouse, ModifiersShowInMouseFlags) {
    // Button events in SDL carry no modifiers, so the flags must come from the keyboard state set
    // by this key press. Ctrl is given only as a modifier and still shows.
    PushKey(true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT | KMOD_LCTRL);
    PushButton(true, SDL_BUTTON_RIGHT, 1, 0, 0);
    const auto got = Drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].wParam, MK_RBUTTON | MK_SHIFT | MK_CONTROL);
}

TEST_F(EventPumpMouse, WheelAmountsAreIn120ths) {
    PushWheel(window->Id(), 1, 0.0f, false);
    PushWheel(window->Id(), -2, 0.0f, false);
    PushWheel(window->Id(), 1, 0.0f, true);   // "natural" scrolling reports the other way round
    PushWheel(window->Id(), 0, 0.5f, false);  // half a notch from a smooth wheel
    PushWheel(window->Id(), 0, 0.0f, false);  // a sideways-only turn gives nothing
    PushWheel(window->Id(), 1000, 0.0f, false);
    const auto got = Drain();
    ASSERT_EQ(got.size(), 5u);
    // One notch is 120, so -2 gives -240 and 0.5 gives 60. 1000 notches would be 120000, which
    // does not fit the signed 16-bit field and is held at 32767. Six events give five messages
    // because the zero turn is dropped.
    const int want[] = {120, -240, -120, 60, 32767};
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].message, WM_MOUSEWHEEL);
        EXPECT_EQ(WheelDelta(got[i].wParam), want[i]) << i;
        // The amount divides toward zero into notches, as the widgets read it.
        EXPECT_EQ(WheelDelta(got[i].wParam) / WHEEL_DELTA, want[i] / 120);
    }
}

TEST_F(EventPumpMouse, WindowStateMessages) {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_MOVED, 30, -40);
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    const auto got = Drain();
    struct Want {
        uint32_t message, wParam;
        int32_t lParam;
    };
    // Gaining or losing focus gives three messages each, in a fixed order, so eight events make
    // twelve messages. Restoring and maximizing carry the client size of 800 by 600, while
    // minimizing carries 0. A move packs its position as signed words, so -40 survives.
    const Want want[] = {
        {WM_ACTIVATEAPP, 1, 0},
        {WM_ACTIVATE, WA_ACTIVE, 0},
        {WM_SETFOCUS, 0, 0},
        {WM_ACTIVATE, WA_INACTIVE, 0},
        {WM_ACTIVATEAPP, 0, 0},
        {WM_KILLFOCUS, 0, 0},
        {WM_SIZE, SIZE_MINIMIZED, 0},
        {WM_SIZE, SIZE_RESTORED, MakeLParam(800, 600)},
        {WM_SIZE, SIZE_MAXIMIZED, MakeLParam(800, 600)},
        {WM_MOVE, 0, MakeLParam(30, -40)},
        {WM_PAINT, 0, 0},
        {WM_CLOSE, 0, 0},
    };
    ASSERT_EQ(got.size(), std::size(want));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].message, want[i].message) << i;
        EXPECT_EQ(got[i].wParam, want[i].wParam) << i;
        EXPECT_EQ(got[i].lParam, want[i].lParam) << i;
        EXPECT_EQ(got[i].window, window->Id()) << i;
    }
}

// SDL's quit event names no window, so the pump has to fill in the main window's id itself. The
// program sees an ordinary close request that it can handle like any other.
TEST_F(EventPumpMouse, QuitIsACloseRequestToTheMainWindow) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_QUIT;
    Push(e);
    const auto got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_CLOSE);
    EXPECT_EQ(got[0].window, window->Id());
}

TEST_F(EventPumpMouse, PostedMessagesArriveInOrderFromAnyThread) {
    // A message registered by name gets its number at run time, so the test compares with the
    // returned value.
    const uint32_t notify = RegisterWindowMessage("VornNotify");
    PushKey(true, SDL_SCANCODE_A, SDLK_a);
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i) {
            EXPECT_TRUE(PostWindowMessage({window->Id(), notify, static_cast<uint32_t>(i), -i}));
        }
    });
    // Joining before the drain makes sure that the hundred messages are queued. The key was pushed
    // before the thread started and is expected first, hence the offset of one below.
    poster.join();
    const auto got = Drain();
    ASSERT_EQ(got.size(), 101u);
    EXPECT_EQ(got[0].message, WM_KEYDOWN);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(got[1 + i].message, notify);
        EXPECT_EQ(got[1 + i].window, window->Id());
        EXPECT_EQ(got[1 + i].wParam, static_cast<uint32_t>(i));
        EXPECT_EQ(got[1 + i].lParam, -i);
    }
}

TEST_F(EventPumpMouse, NothingCanBePostedWithoutAPump) {
    // Posting depends on a live pump; once it is destroyed the call reports failure instead of
    // queueing for a later one.
    pump.reset();
    EXPECT_FALSE(PostWindowMessage({0, WM_CLOSE, 0, 0}));
}

TEST_F(EventPumpMouse, LateTimerGivesOneMessage) {
    pump->SetTimer(100, 10);
    // Six periods of 10 ms pass without the pump running.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    PushKey(true, SDL_SCANCODE_A, SDLK_a);
    auto got = Drain();
    // Waiting input comes first; the overdue timer then sends once, not six times.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, WM_KEYDOWN);
    EXPECT_EQ(got[1].message, WM_TIMER);
    EXPECT_EQ(got[1].wParam, 100u);

    WindowMessage m;
    // The timer goes on after the late message, so another one comes well within the second
    // allowed.
    ASSERT_TRUE(pump->WaitMessage(m, 1000));
    EXPECT_EQ(m.message, WM_TIMER);
    pump->KillTimer(100);
    // 30 ms would cover three more periods; the wait has to run out empty, so the killed timer
    // left nothing behind.
    EXPECT_FALSE(pump->WaitMessage(m, 30));
}
