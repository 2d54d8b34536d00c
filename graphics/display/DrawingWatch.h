#pragma once
// Whether a drawing would draw again what it drew the last time: the drawing is recorded as it is
// drawn (every operation with its arguments, and the identity and change count of every picture
// it reads), and recorded again from the same state of the drawing context when asked. A screen
// that would draw the same operations on the same pictures shows the same pixels, so it need not
// be drawn again. A drawing that cannot be wholly recorded never counts as the same.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "graphics/display/DrawingRecorder.h"

class Graphics;

class DrawingWatch {
public:
    DrawingWatch();
    ~DrawingWatch();
    DrawingWatch(const DrawingWatch&) = delete;
    DrawingWatch& operator=(const DrawingWatch&) = delete;

    // After `draw` was drawn for real with a context in the state of `before`: records it.
    void Drawn(const Graphics& before, const std::function<void(Graphics&)>& draw);
    // Records `draw` again from the state of its last real drawing; true when that records
    // exactly what was drawn then. False before anything was drawn.
    bool WouldDrawTheSame(const std::function<void(Graphics&)>& draw);
    void Forget();

private:
    void Record(const std::function<void(Graphics&)>& draw);

    DrawingRecorder mRecorder;
    std::vector<uint8_t> mDrawn;
    std::unique_ptr<Graphics> mState;  // the context the drawing was last drawn with, without its target
    int32_t mWidth = 0, mHeight = 0;   // the target's size
    bool mKnown = false;
};
