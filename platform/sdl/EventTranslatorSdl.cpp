/*
 * Converts SDL events into Windows-style messages appended to the caller's queue; one event may
 * give none, one or several. Translate unpacks posted messages first and passes input and window
 * events to a handler by type. Events must arrive in their real order, because key events leave
 * modifiers and an lParam behind that the text and mouse handlers read later. The motion and
 * button handlers also convert positions through the SdlWindow and tell it where the pointer is.
 */
#include "platform/sdl/EventTranslatorSdl.h"

#include <cmath>

#include "platform/sdl/KeyMapSdl.h"
#include "platform/sdl/Utf.h"
#include "platform/sdl/WindowSdl.h"

namespace platform::sdl {

namespace {

WindowMessage Message(uint32_t window, uint32_t message, uint32_t wParam, int32_t lParam) {
    WindowMessage m;
    m.window = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    return m;
}

// Keeps a wheel delta within a signed 16-bit word: 300 notches times 120 is 36000 and becomes
// 32767 rather than wrapping to a negative turn.
int ClampToInt16(double v) {
    if (v > 32767.0) return 32767;
    if (v < -32768.0) return -32768;
    return static_cast<int>(std::lround(v));
}

}  // namespace

void SdlEventTranslator::Translate(const SDL_Event& event, std::deque<WindowMessage>& out) {
    // Undoes the packing of PostWindowMessage. A posted type of 0 stands for none and must not
    // match an event.
    if (event.type == mPostedType && mPostedType != 0) {
        out.push_back(Message(
            event.user.windowID, static_cast<uint32_t>(event.user.code),
            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(event.user.data1)),
            static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(event.user.data2)))));
        return;
    }
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: TranslateKey(event.key, out); break;
        case SDL_TEXTINPUT: TranslateText(event.text, out); break;
        case SDL_MOUSEMOTION: TranslateMotion(event.motion, out); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: TranslateButton(event.button, out); break;
        case SDL_MOUSEWHEEL: TranslateWheel(event.wheel, out); break;
        case SDL_WINDOWEVENT: TranslateWindow(event.window, out); break;
        case SDL_QUIT:
            // The session or a signal asks the program to end: a close request to the main window.
            out.push_back(Message(SdlWindow::FirstId(), WM_CLOSE, 0, 0));
            break;
        case SDL_DISPLAYEVENT: {
            SDL_DisplayMode mode;
            // Whichever display the event is about, the message describes display 0; if its mode
            // cannot be read, nothing is sent.
            if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
                out.push_back(Message(SdlWindow::FirstId(), WM_DISPLAYCHANGE,
                                      static_cast<uint32_t>(SDL_BYTESPERPIXEL(mode.format) * 8),
                                      MakeLParam(mode.w, mode.h)));
            }
            break;
        }
        default: break;
    }
}

// Alt alone makes a character a system one. Ctrl with Alt does not, since Windows treats AltGr as
// that pair and it types ordinary text.
bool SdlEventTranslator::SystemCharacters() const {
    return (mModifiers & KMOD_ALT) != 0 && (mModifiers & KMOD_CTRL) == 0;
}

void SdlEventTranslator::TranslateKey(const SDL_KeyboardEvent& key, std::deque<WindowMessage>& out) {
    const uint32_t vk = VirtualKeyFromSdl(key.keysym);
    // A key without a code sends nothing and leaves all state as it was, the modifiers and the
    // Alt-alone flag included.
    if (vk == 0) return;
    const bool down = key.type == SDL_KEYDOWN;
    const bool repeat = key.repeat != 0;
    mModifiers = key.keysym.mod;
    const bool isAlt = vk == VK_MENU;
    // SDL drops Alt from the modifiers as Alt itself goes up; Windows still counts it as held.
    const bool alt = (mModifiers & KMOD_ALT) != 0 || isAlt;
    const bool ctrl = (mModifiers & KMOD_CTRL) != 0;

    // Chooses between the WM_SYSKEY and WM_KEY messages. Alt+A is a system key, Ctrl+Alt+A an
    // ordinary one, and F10 is a system key even without Alt.
    bool system;
    if (vk == VK_F10) {
        system = true;
    } else if (isAlt && !down) {
        // Alt released after another key is an ordinary key-up; pressed and released alone, a
        // system key-up.
        system = mAltAlone && !ctrl;
    } else {
        system = alt && !ctrl;
    }
    // Alt down sets the flag and F down clears it, so in Alt+F the release of Alt is a plain
    // WM_KEYUP. Repeats are left out, or a repeating Alt could set the flag again after another
    // key.
    if (down && !repeat) mAltAlone = isAlt;

    // The low word is the repeat count, which stays 1 because each SDL repeat becomes its own
    // message. No scan code is filled in.
    uint32_t lParam = 1;
    if (IsExtendedKey(key.keysym.scancode)) lParam |= KF_EXTENDED;
    // F10 without Alt is a system key too, but must not claim that Alt is held, hence both
    // conditions.
    if (alt && system) lParam |= KF_ALTDOWN;
    if (!down) {
        // Windows marks a key-up as previously down and now released, so both bits go together.
        lParam |= KF_REPEAT | KF_UP;
    } else if (repeat) {
        lParam |= KF_REPEAT;
    }

    const uint32_t message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    out.push_back(Message(key.windowID, message, vk, static_cast<int32_t>(lParam)));
    if (!down) return;
    // SDL sends typed text as a separate event without key data, so TranslateText takes the lParam
    // from here.
    mLastKeyLParam = static_cast<int32_t>(lParam);

    // These keys type a control character on Windows; SDL sends no text for them.
    uint32_t character = 0;
    switch (vk) {
        case VK_BACK: character = 8; break;
        case VK_TAB: character = 9; break;
        case VK_RETURN: character = 13; break;
        case VK_ESCAPE: character = 27; break;
        default: break;
    }
    if (character != 0) {
        out.push_back(
            Message(key.windowID, SystemCharacters() ? WM_SYSCHAR : WM_CHAR, character, mLastKeyLParam));
    }
}

void SdlEventTranslator::TranslateText(const SDL_TextInputEvent& text, std::deque<WindowMessage>& out) {
    const uint32_t message = SystemCharacters() ? WM_SYSCHAR : WM_CHAR;
    // One message for each UTF-16 unit. Text that holds several characters, as an input method may
    // send, repeats the lParam of the last key-down for all of them.
    for (char16_t unit : Utf8ToUtf16(text.text)) {
        out.push_back(Message(text.windowID, message, unit, mLastKeyLParam));
    }
}

// Shift and Ctrl come from the last translated key event, not from the live keyboard, while the
// buttons come from the mouse events.
uint32_t SdlEventTranslator::MouseFlags() const {
    uint32_t flags = mButtons;
    if (mModifiers & KMOD_SHIFT) flags |= MK_SHIFT;
    if (mModifiers & KMOD_CTRL) flags |= MK_CONTROL;
    return flags;
}

void SdlEventTranslator::TranslateMotion(const SDL_MouseMotionEvent& motion, std::deque<WindowMessage>& out) {
    // Rebuilt from SDL's own button state on each move, which also corrects a press or release
    // that never arrived here.
    mButtons = 0;
    if (motion.state & SDL_BUTTON_LMASK) mButtons |= MK_LBUTTON;
    if (motion.state & SDL_BUTTON_RMASK) mButtons |= MK_RBUTTON;
    if (motion.state & SDL_BUTTON_MMASK) mButtons |= MK_MBUTTON;
    // Without a matching SdlWindow the SDL position goes out unconverted.
    int x = motion.x, y = motion.y;
    if (SdlWindow* window = SdlWindow::FromId(motion.windowID)) {
        window->ToClient(motion.x, motion.y, x, y);
        window->NotePointer(x, y);
        window->NotePointerOver(true);
    }
    out.push_back(Message(motion.windowID, WM_MOUSEMOVE, MouseFlags(), MakeLParam(x, y)));
}

void SdlEventTranslator::TranslateButton(const SDL_MouseButtonEvent& button, std::deque<WindowMessage>& out) {
    uint32_t flag;
    uint32_t downMessage;
    switch (button.button) {
        case SDL_BUTTON_LEFT:
            flag = MK_LBUTTON;
            downMessage = WM_LBUTTONDOWN;
            break;
        case SDL_BUTTON_RIGHT:
            flag = MK_RBUTTON;
            downMessage = WM_RBUTTONDOWN;
            break;
        case SDL_BUTTON_MIDDLE:
            flag = MK_MBUTTON;
            downMessage = WM_MBUTTONDOWN;
            break;
        // Other buttons, such as the side buttons, send no message and do not change the held set.
        default: return;
    }
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    // Windows numbers the messages of a button in a row, down, up, double click: 0x201, 0x202 and
    // 0x203 for the left one. That is why +1 and +2 work below.
    uint32_t message;
    if (down) {
        // Changed before MouseFlags reads it, so a down message includes its own button and an up
        // message no longer does.
        mButtons |= flag;
        // Windows makes the second click of a quick pair a double click, the third a plain click
        // again.
        message = (button.clicks >= 2 && button.clicks % 2 == 0) ? downMessage + 2 : downMessage;
    } else {
        mButtons &= ~flag;
        message = downMessage + 1;
    }
    int x = button.x, y = button.y;
    if (SdlWindow* window = SdlWindow::FromId(button.windowID)) {
        window->ToClient(button.x, button.y, x, y);
        window->NotePointer(x, y);
    }
    out.push_back(Message(button.windowID, message, MouseFlags(), MakeLParam(x, y)));
}

void SdlEventTranslator::TranslateWheel(const SDL_MouseWheelEvent& wheel, std::deque<WindowMessage>& out) {
    // The precise value keeps part notches: 0.5 gives a delta of 60. SDL reports a flipped
    // direction with the sign reversed, so it is turned back.
    double amount = wheel.preciseY != 0.0f ? wheel.preciseY : static_cast<double>(wheel.y);
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
    const int delta = ClampToInt16(amount * WHEEL_DELTA);
    // A turn that rounds to 0 is dropped, not saved up: 0.004 times 120 is 0.48 and sends nothing.
    if (delta == 0) return;
    // Windows gives the wheel's pointer position in desktop coordinates.
    int x = wheel.mouseX, y = wheel.mouseY;
    if (SdlWindow* window = SdlWindow::FromId(wheel.windowID)) {
        int left = 0, top = 0;
        window->GetPosition(left, top);
        x += left;
        y += top;
    }
    // A negative delta survives the cast in its low 16 bits: -120 ends in 0xFF88, which reads as
    // -120 again when taken as signed.
    out.push_back(Message(wheel.windowID, WM_MOUSEWHEEL,
                          MakeWParam(MouseFlags(), static_cast<uint32_t>(delta)), MakeLParam(x, y)));
}

void SdlEventTranslator::TranslateWindow(const SDL_WindowEvent& event, std::deque<WindowMessage>& out) {
    const uint32_t id = event.windowID;
    SdlWindow* window = SdlWindow::FromId(id);
    // Read from the window now, not from the event, for the maximized and restored messages. An
    // unknown id gives 0.
    const int32_t clientSize = window ? MakeLParam(window->ClientWidth(), window->ClientHeight()) : 0;
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE: out.push_back(Message(id, WM_CLOSE, 0, 0)); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.push_back(Message(id, WM_ACTIVATEAPP, 1, 0));
            out.push_back(Message(id, WM_ACTIVATE, WA_ACTIVE, 0));
            out.push_back(Message(id, WM_SETFOCUS, 0, 0));
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // After Alt+Tab the release of Alt may go to another program. Without this reset, a
            // later Alt release could pass for a lone tap of Alt.
            mAltAlone = false;
            out.push_back(Message(id, WM_ACTIVATE, WA_INACTIVE, 0));
            out.push_back(Message(id, WM_ACTIVATEAPP, 0, 0));
            out.push_back(Message(id, WM_KILLFOCUS, 0, 0));
            break;
        case SDL_WINDOWEVENT_MINIMIZED: out.push_back(Message(id, WM_SIZE, SIZE_MINIMIZED, 0)); break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            out.push_back(Message(id, WM_SIZE, SIZE_MAXIMIZED, clientSize));
            break;
        case SDL_WINDOWEVENT_RESTORED: out.push_back(Message(id, WM_SIZE, SIZE_RESTORED, clientSize)); break;
        case SDL_WINDOWEVENT_MOVED:
            out.push_back(Message(id, WM_MOVE, 0, MakeLParam(event.data1, event.data2)));
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The window is told before the paint message is queued, so it already knows when that
            // message is handled.
            if (window) window->NoteExposed();
            out.push_back(Message(id, WM_PAINT, 0, 0));
            break;
        // Entering and leaving only update the window's pointer state; neither sends a message.
        case SDL_WINDOWEVENT_ENTER:
            if (window) window->NotePointerOver(true);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            if (window) window->NotePointerOver(false);
            break;
        default: break;
    }
}

}  // namespace platform::sdl
