#pragma once
// The in-level tutorial. Only the calls the level makes stand here yet; its bubbles and
// steps come with the tutorial.
// Thread rule: main thread only.
#include <cstdint>

class Graphics;

class cTutorial {
public:
    void Close() {}
    // True while a tutorial bubble is shown (the level then stands still).
    bool Update() { return false; }
    void Draw(Graphics*) {}
    // True when the mouse is inside the tutorial's area.
    bool SetMousePos(int32_t, int32_t) { return false; }
    // True when the tutorial consumed the press or the click.
    bool HandleMouseDown() { return false; }
    bool HandleClick() { return false; }
    // (code, argument, x, y, dialog argument)
    void FireEvent(int32_t, int32_t = 0, int32_t = 0, int32_t = 0, const void* = nullptr) {}
};

cTutorial& Tutorial();

// Set while the tutorial's introduction runs; the level-start dialog's dish slots stay locked.
extern uint8_t gTutorialIntro;
