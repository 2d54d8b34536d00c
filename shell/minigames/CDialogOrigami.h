#pragma once
// The step-by-step making board: folding origami (three sheets), making dumplings or carving.
// Each step shows a picture of the work with a few glowing spots; clicking every spot pops
// them and the next step's picture cross-fades in. A click beside the spots loses the step:
// its spots fade away and the game moves on without lighting that step's coin. After the last
// step the finished work pops up. One coin per step, lit for each step done cleanly.
//
// Once the last step is current the board takes no more clicks: a wrong-click pause started
// then would keep the finished work from ever being shown to its end.
// Thread rule: main thread only.
#include <cstdint>
#include <vector>

#include "shell/minigames/BoardPictures.h"
#include "shell/minigames/CDialogMini.h"

class cOrigamiProto;
struct cOrigamiStep;

// A spot on the board; its hit box is the spot picture round its centre.
struct cFoldPoint {
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kPopping = 1;
    static constexpr int32_t kFading = 2;

    int32_t x = 0, y = 0;
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool hovered = false;
    bool visible = true;
    int32_t timer = 0;
    int32_t state = kIdle;

    // The bottom edge belongs to the box, the right edge does not.
    bool Contains(int32_t px, int32_t py) const;
};

class CDialogOrigami : public CDialogMini {
public:
    static constexpr int32_t kPlaying = 0;
    static constexpr int32_t kWrongPause = 1;
    static constexpr int32_t kCrossFade = 2;
    static constexpr int32_t kFinishedWork = 3;
    static constexpr int32_t kCrossFadeMs = 300;
    static constexpr int32_t kWrongPauseMs = 600;
    static constexpr int32_t kPopMs = 250;
    static constexpr int32_t kFadeMs = 600;
    static constexpr int32_t kShowWorkMs = 1000;

    // The prototype "mini_origami<variant>" (an episode may name dumplings or carving so).
    CDialogOrigami(const std::string& layoutName, int32_t dialogId, cCustomer* first, cCustomer* second,
                   Widget* owner, int32_t variant = 0);

    bool IsFinished() override;
    bool IsLastMoveDone() override;
    void NextStep(int32_t step) override;
    void OnStart() override;
    void UpdateGame() override;
    void DrawGame(Graphics* g) override;
    void OnMouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void OnMouseMove(int32_t x, int32_t y) override;

    // What the tests and the scripted player read.
    const cOrigamiProto* GetProto() const { return mProto; }
    const std::vector<cFoldPoint>& GetSpots() const { return mSpots; }
    int32_t GetStepIndex() const { return mStepIndex; }
    int32_t GetStepCount() const;
    int32_t GetPhase() const { return mPhase; }
    int32_t GetPhaseTimer() const { return mPhaseTimer; }
    int32_t GetMistakes() const { return mMistakes; }
    int32_t GetCleanSteps() const { return mCleanSteps; }
    bool IsPaused() const { return mPaused; }
    bool IsStepLost() const { return mStepLost; }
    // The spot under the pointer, -1 for none.
    int32_t GetHoveredSpot() const { return mHovered; }
    // Whether the board takes clicks now (playing, not paused, a step with spots left to click).
    bool TakesClicks() const;

private:
    void PlaceSpots();
    void CompleteStep();
    void DrawStep(Graphics* g, const cOrigamiStep* step, int32_t alpha) const;
    void DrawSpot(Graphics* g, const cFoldPoint& spot, int32_t alpha);
    bool LastStepIsCurrent() const;

    cOrigamiProto* mProto = nullptr;
    std::vector<cFoldPoint> mSpots;
    int32_t mStepIndex = 0;
    const cOrigamiStep* mCurrent = nullptr;
    const cOrigamiStep* mPrevious = nullptr;
    int32_t mPhase = kPlaying;
    int32_t mPhaseTimer = 0;
    int32_t mHovered = -1;
    int32_t mBackX = 0, mBackY = 0;
    int32_t mMistakes = 0;
    int32_t mCleanSteps = 0;
    bool mStepLost = false;
    bool mPaused = false;
    int32_t mWrongX = 0, mWrongY = 0;
    board_pictures::cJitter mJitter;
};
