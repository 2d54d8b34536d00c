#pragma once
// The cookies board: a sheet of dough with five cookie cutters on it and, in a speech area,
// the shapes the customer wants. Clicking a wanted cutter cuts a cookie: a hole stays in the
// dough where the click was and the cookie flies to a column at the side. Clicking a cutter
// that is not wanted is a mistake: it shakes and the board takes no clicks for a moment. When
// every wanted shape is cut the grade follows from the mistakes.
// Thread rule: main thread only.
#include <array>
#include <cstdint>
#include <vector>

#include "gui/math/GameRandom.h"
#include "shell/minigames/CDialogMini.h"

class CDialogCookies;
class MemoryImage;
class cCookiesProto;

// One cutter. Its hit box is its picture round the position (the picture's centre).
struct cCookieCutter {
    enum State { kOnSheet = 0, kFlying = 2, kInColumn = 3, kShaking = 4 };
    static constexpr int32_t kFlightMs = 300;
    static constexpr int32_t kShakeMs = 400;

    int32_t shape = 0;
    float x = 0.0f, y = 0.0f;
    float homeX = 0.0f, homeY = 0.0f;
    CDialogCookies* dialog = nullptr;
    bool hovered = false;
    int32_t timer = 0;
    float targetX = 0.0f, targetY = 0.0f;
    float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
    int32_t state = kOnSheet;
    int32_t stateAfterShake = kOnSheet;

    bool Contains(int32_t px, int32_t py) const;
};

// A cookie cut out of the dough: where the click was and the hole it left.
struct cCookieCut {
    int32_t x = 0, y = 0;
    MemoryImage* hole = nullptr;
    int32_t shape = 0;
};

class CDialogCookies : public CDialogMini {
public:
    static constexpr int32_t kPerfectReward = 20;
    static constexpr int32_t kEndMs = 500;
    static constexpr int32_t kPauseMs = 600;

    CDialogCookies(const std::string& layoutName, int32_t dialogId, cCustomer* first, cCustomer* second,
                   Widget* owner);
    bool IsFinished() override { return mResult != 0; }
    bool IsLastMoveDone() override { return mEndPhase == 2; }
    void OnStart() override;
    void UpdateGame() override;
    void DrawGame(Graphics* g) override;
    void OnMouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void OnMouseMove(int32_t x, int32_t y) override;

    // What the player and the tests read.
    const std::array<cCookieCutter, 5>& GetCutters() const { return mCutters; }
    // The shapes still wanted, in the order they were asked for.
    const std::vector<int32_t>& GetWanted() const { return mWanted; }
    const std::vector<cCookieCut>& GetCuts() const { return mCuts; }
    const cCookieCutter* GetHovered() const { return mHovered; }
    bool IsPaused() const { return mPaused; }
    int32_t GetMistakes() const { return mMistakes; }
    int32_t GetResult() const { return mResult; }
    int32_t GetEndPhase() const { return mEndPhase; }
    bool IsWanted(int32_t shape) const;

private:
    void UpdateCutter(cCookieCutter& cutter);
    void DrawCutter(Graphics* g, const cCookieCutter& cutter, int32_t alpha);

    cCookiesProto* mCookies = nullptr;
    std::vector<int32_t> mWanted;
    std::array<cCookieCutter, 5> mCutters;
    cCookieCutter* mHovered = nullptr;
    std::vector<cCookieCut> mCuts;
    int32_t mWrongX = 0, mWrongY = 0;
    bool mPaused = false;
    int32_t mTimer = 0;
    int32_t mResult = 0;
    int32_t mMistakes = 0;
    int32_t mEndPhase = 0;
    // The shaking drawn each frame: a generator of the board's own, so the world's draws do
    // not depend on how many frames were drawn.
    sRand mJitter;
};
