#pragma once
// The main menu's animated figure: it idles, steps into its action, performs it for a while
// and steps back, with the times of its INI file. Thread rule: main thread only.
#include <cstdint>
#include <string>

class Graphics;

class cMenuHero {
public:
    // Reads [param] of the INI file and loads the three animations ("idle", "action_in",
    // "action").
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

private:
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mIdleTime = 0;
    int32_t mIdleTimeDelta = 0;
    int32_t mActionTime = 0;
    int32_t mActionTimeDelta = 0;
    int32_t mPhase = 0;
    int32_t mTimer = 0;
};
