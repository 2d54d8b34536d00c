#pragma once
// The main menu's animated figure: it idles, steps into its action, performs it for a while
// and steps back out, with the times of its INI file ([param] x, y, idle_time,
// idle_time_delta, action_time, action_time_delta; animations "idle", "action_in",
// "action"). It draws its random times from a generator of its own, seeded from the world's,
// so that it never moves the world's generator while a level loads.
// Thread rule: main thread only.
#include <cstdint>
#include <string>

#include "game/anim/cAnimDef.h"
#include "game/anim/cSprite.h"
#include "gui/math/GameRandom.h"

class Graphics;

class cMenuHero {
public:
    enum Phase : int32_t { kIdle = 0, kSteppingIn = 1, kAction = 2, kSteppingOut = 3 };

    cMenuHero() = default;
    cMenuHero(const cMenuHero&) = delete;
    cMenuHero& operator=(const cMenuHero&) = delete;
    ~cMenuHero();

    // Reads the INI file and loads the three animations (kept by the image cache).
    void Load(const std::string& path);
    // Gives the animations' images back to the image cache.
    void Release();
    // One 10 ms step.
    void Update();
    void Draw(Graphics* g);

    int32_t GetPhase() const { return mPhase; }
    int32_t GetTimer() const { return mTimer; }
    int32_t GetX() const { return mX; }
    int32_t GetY() const { return mY; }
    const cSprite& GetSprite() const { return mSprite; }

private:
    int32_t IdleTime();
    int32_t ActionTime();

    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mIdleTime = 0;
    int32_t mIdleTimeDelta = 0;
    int32_t mActionTime = 0;
    int32_t mActionTimeDelta = 0;
    cAnimDef mAnimations[3];
    cSprite mSprite;
    sRand mRand;
    int32_t mPhase = kIdle;
    int32_t mTimer = 0;
};
