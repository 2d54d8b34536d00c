#pragma once
#include <cstdint>
#include <memory>

#include "platform/WindowMessages.h"

namespace platform {

// Turns the system's input and window events into window messages, one at a time, in the
// order they happened. One pump per process, on the main thread.
//
// What arrives (wParam / lParam as on Windows):
//  - WM_KEYDOWN / WM_KEYUP (virtual key / repeat count 1, KF_EXTENDED, KF_ALTDOWN, KF_REPEAT,
//    KF_UP); WM_SYSKEYDOWN / WM_SYSKEYUP instead while Alt is held without Ctrl, and for F10.
//  - WM_CHAR (one UTF-16 code unit of typed text; also 8, 9, 13 and 27 after the key-down of
//    Backspace, Tab, Enter and Esc), or WM_SYSCHAR while Alt is held without Ctrl.
//  - WM_MOUSEMOVE and WM_[LRM]BUTTON{DOWN,UP,DBLCLK} (MK_ flags / client x, y as signed
//    16-bit words); every second click of a run is a double click.
//  - WM_MOUSEWHEEL (MK_ flags in the low word, the amount in 120ths in the high word / the
//    pointer's desktop position).
//  - WM_SIZE (SIZE_RESTORED, SIZE_MINIMIZED, SIZE_MAXIMIZED / client width, height),
//    WM_MOVE (0 / client top-left), WM_PAINT, WM_CLOSE (a close request; the window stays),
//    WM_ACTIVATEAPP (1 or 0) with WM_ACTIVATE and WM_SETFOCUS / WM_KILLFOCUS,
//    WM_DISPLAYCHANGE.
//  - WM_TIMER (timer id / 0) for each timer that is due when no other message waits; a late
//    timer gives one message, not one per missed period.
//  - Whatever PostWindowMessage sent.
class EventPump {
public:
    virtual ~EventPump() = default;

    // The next message, without waiting. False when none is waiting.
    virtual bool PollMessage(WindowMessage& out) = 0;
    // The next message, waiting at most timeoutMs for one. False when none came.
    virtual bool WaitMessage(WindowMessage& out, uint32_t timeoutMs) = 0;

    // Starts (or restarts) a timer that sends WM_TIMER with the id every periodMs.
    virtual void SetTimer(uint32_t id, uint32_t periodMs) = 0;
    virtual void KillTimer(uint32_t id) = 0;
};

// Starts the event system (SDL video) for as long as the pump lives. Null with the reason in
// *error when it could not start.
std::unique_ptr<EventPump> CreateEventPump(std::string* error = nullptr);

// Queues a message behind the events already waiting. Safe to call from any thread (the
// single-instance listener uses it). False when no pump is running or the queue is full.
bool PostWindowMessage(const WindowMessage& message);

}  // namespace platform
