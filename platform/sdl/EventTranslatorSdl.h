#pragma once
#include <SDL.h>

#include <cstdint>
#include <deque>

#include "platform/WindowMessages.h"

namespace platform::sdl {

// Turns one SDL event into the window messages Windows would have sent for it.
// Keeps the little state that needs: modifiers of the last key, held mouse buttons, and
// whether Alt was pressed alone.
class SdlEventTranslator {
public:
    // The SDL event type that carries posted messages.
    explicit SdlEventTranslator(uint32_t postedEventType) : mPostedType(postedEventType) {}

    void Translate(const SDL_Event& event, std::deque<WindowMessage>& out);

private:
    void TranslateKey(const SDL_KeyboardEvent& key, std::deque<WindowMessage>& out);
    void TranslateText(const SDL_TextInputEvent& text, std::deque<WindowMessage>& out);
    void TranslateMotion(const SDL_MouseMotionEvent& motion, std::deque<WindowMessage>& out);
    void TranslateButton(const SDL_MouseButtonEvent& button, std::deque<WindowMessage>& out);
    void TranslateWheel(const SDL_MouseWheelEvent& wheel, std::deque<WindowMessage>& out);
    void TranslateWindow(const SDL_WindowEvent& window, std::deque<WindowMessage>& out);
    uint32_t MouseFlags() const;
    bool SystemCharacters() const;

    uint32_t mPostedType;
    uint16_t mModifiers = 0;     // SDL modifier state of the last key event
    uint32_t mButtons = 0;       // MK_LBUTTON | MK_RBUTTON | MK_MBUTTON held
    bool mAltAlone = false;      // Alt is down and no other key went down since
    int32_t mLastKeyLParam = 1;  // lParam of the last key-down, for its characters
};

}  // namespace platform::sdl
