#pragma once
// A playback position in one frame animation: 10.10 fixed point (frame x 1024 + fraction),
// advanced once a 10 ms tick, looping or stopping at its end, forward or backward.
// Thread rule: main thread only.
#include <cstdint>

#include "gui/math/Vector2.h"

class cAnimDef;

// cAnimCursor::flags
enum : uint8_t {
    kCursorLoop = 1,
    kCursorBackward = 2,
    kCursorPlaying = 4,
    kCursorMirrorX = 8,
    kCursorMirrorY = 16,
};

inline constexpr int32_t kAnimFrameUnit = 1024;

class cAnimCursor {
public:
    const cAnimDef* def = nullptr;  // not owned
    int32_t position = 0;
    int32_t length = 0;
    int32_t step = 0;
    uint8_t flags = 0;
    int32_t loopCount = 0;
    int32_t previousLoopCount = 0;
    Vector2 scale{1.0f, 1.0f};
    float speed = 1.0f;

    // Takes another definition. Without reset (and with an old and a new one) the position
    // keeps its place relative to the frame count; otherwise the loop counts restart. The step
    // is worked out so that one pass takes the definition's duration at speed 1.
    void SetDef(const cAnimDef* newDef, int skipFrames, bool reset);
    // Starts playing from startFrame; a backward start (or a reverse definition) runs from
    // the last frame down.
    void Start(bool loop, bool backward, int startFrame);
    // One tick; true when the pass ended or wrapped (a once animation: on every step after
    // its end), and also when not playing or without a definition or image.
    bool Step();
    int32_t GetFrame() const { return position / kAnimFrameUnit; }

    // Box position and size, picture offset and size for the current definition and mirror
    // flags; the box is scaled only when scaleBox is set.
    void GetFrameGeometry(Vector2& boxPosOut, Vector2& boxSizeOut, Vector2& pictureOffset,
                          Vector2& pictureSize, bool scaleBox) const;
    // The placement polygon relative to the object's position, mirrored with the cursor.
    void GetPolygon(Vector2 out[5]) const;
};
