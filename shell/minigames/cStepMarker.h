#pragma once
// One coin of a minigame's row of step markers: dark for a step still to come, lit once the
// step is done. Lighting plays the coin animation once while the coin fades in over 200 ms;
// dimming plays it while the coin fades out and then shows the dark coin.
// Thread rule: main thread only.
#include <cstdint>

#include "game/anim/cAnimCursor.h"

class Graphics;
class cAnimDef;

class cStepMarker {
public:
    enum State : int32_t { kOff = 0, kLighting = 1, kLit = 2, kDimming = 3 };
    static constexpr uint32_t kTransitionMs = 200;

    // Places the marker at the point with the coin animation standing on its last frame, off.
    void Init(float x, float y, const cAnimDef* coin);
    // At once: lit or off standing on the last frame. Otherwise an off or dimming marker starts
    // lighting and a lit or lighting one starts dimming; the animation restarts from frame 0.
    void SetLit(bool lit, bool atOnce);
    // One 10 ms step.
    void Update();
    void Draw(Graphics* g, int32_t alpha) const;

    int32_t GetState() const { return mState; }
    uint32_t GetTimer() const { return mTimer; }
    float GetX() const { return mX; }
    float GetY() const { return mY; }
    const cAnimCursor& GetCursor() const { return mCursor; }
    // The vertex colour Draw uses at the dialog alpha (red, green, blue, alpha).
    void DrawColour(int32_t alpha, int32_t out[4]) const;

private:
    void RestartAt(int32_t frame);

    float mX = 0.0f, mY = 0.0f;
    uint32_t mTimer = 0;
    cAnimCursor mCursor;
    int32_t mState = kOff;
};
