#pragma once
// Runs the real window and event pump on SDL's dummy video driver: no display needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/EventPump.h"
#include "platform/Window.h"

namespace window_test {

class DummyVideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL takes one video driver per process; each test runs in its own process.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // No session bus for SDL to look for: without one, D-Bus would try to start one
        // through the X display and leak on the way.
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        std::string error;
        pump = platform::CreateEventPump(&error);
        ASSERT_NE(pump, nullptr) << error;
        window = platform::CreateAppWindow(Options(), &error);
        ASSERT_NE(window, nullptr) << error;
        Drain();  // the window's own shown / moved / exposed messages
    }

    void TearDown() override {
        window.reset();
        pump.reset();
        SDL_Quit();
    }

    virtual platform::WindowOptions Options() const {
        platform::WindowOptions options;
        options.title = "Vorn test";
        options.width = 800;
        options.height = 600;
        return options;
    }

    std::vector<platform::WindowMessage> Drain() {
        std::vector<platform::WindowMessage> out;
        platform::WindowMessage m;
        while (pump->PollMessage(m)) out.push_back(m);
        return out;
    }

    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    void PushKey(bool down, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false) {
        SDL_Event e;
        SDL_zero(e);
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = window->Id();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = scancode;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        Push(e);
    }

    void PushText(const char* utf8) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_TEXTINPUT;
        e.text.windowID = window->Id();
        SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
        Push(e);
    }

    void PushButton(bool down, Uint8 button, Uint8 clicks, int x, int y) {
        SDL_Event e;
        SDL_zero(e);
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = window->Id();
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = clicks;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }

    void PushMotion(int x, int y, Uint32 state = 0) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = window->Id();
        e.motion.state = state;
        e.motion.x = x;
        e.motion.y = y;
        Push(e);
    }

    void PushWindowEvent(Uint8 event, int data1 = 0, int data2 = 0) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window->Id();
        e.window.event = event;
        e.window.data1 = data1;
        e.window.data2 = data2;
        Push(e);
    }

    std::unique_ptr<platform::EventPump> pump;
    std::unique_ptr<platform::Window> window;
};

}  // namespace window_test
