#pragma once
// The pancake board: the customer orders a pancake with four toppings; three already stand in
// a ring on it, the four are offered in a row below, and the player picks the missing one. It
// flies to its free place and the finished dish is presented. Every other click is a mistake.
//
// Once the right topping is picked the board takes no more presses: a wrong-click pause
// started then would keep the dish from ever being presented to its end.
// Thread rule: main thread only.
#include <array>
#include <cstdint>

#include "shell/minigames/BoardPictures.h"
#include "shell/minigames/CDialogMini.h"

class cPanProto;
struct cPanToppingKind;

// One offered topping; its hit box is its row picture round its centre.
struct cPanTopping {
    static constexpr int32_t kInRow = 0;
    static constexpr int32_t kFlying = 1;
    static constexpr int32_t kLanding = 2;
    static constexpr int32_t kOnPancake = 3;
    static constexpr int32_t kShaking = 4;

    const cPanToppingKind* kind = nullptr;
    float x = 0.0f, y = 0.0f;
    float targetX = 0.0f, targetY = 0.0f;
    float homeX = 0.0f, homeY = 0.0f;
    int32_t timer = 0;
    float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
    bool hovered = false;
    int32_t state = kInRow;

    bool Contains(int32_t px, int32_t py) const;
    void Update();
};

class CDialogPan : public CDialogMini {
public:
    static constexpr int32_t kOffered = 4;
    static constexpr int32_t kChoosing = 0;
    static constexpr int32_t kWrongPause = 1;
    static constexpr int32_t kToppingOnItsWay = 2;
    static constexpr int32_t kOnPancake = 3;
    static constexpr int32_t kDishAppearing = 4;
    static constexpr int32_t kDishShown = 5;
    static constexpr int32_t kDone = 6;
    static constexpr int32_t kPerfectReward = 20;

    CDialogPan(const std::string& layoutName, int32_t dialogId, cCustomer* first, cCustomer* second,
               Widget* owner);

    bool IsFinished() override;
    bool IsLastMoveDone() override;
    void OnStart() override;
    void UpdateGame() override;
    void DrawGame(Graphics* g) override;
    void OnMouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void OnMouseMove(int32_t x, int32_t y) override;

    // What the tests and the scripted player read.
    const cPanProto* GetProto() const { return mProto; }
    const std::array<cPanTopping, kOffered>& GetToppings() const { return mToppings; }
    // The order's topping kinds (indices 0..9, ascending); the missing one is at GetMissing().
    std::array<int32_t, kOffered> GetOrder() const;
    int32_t GetMissing() const { return mMissing; }
    int32_t GetRingOffset() const { return mRingOffset; }
    int32_t GetPhase() const { return mPhase; }
    int32_t GetResult() const { return mResult; }
    int32_t GetMistakes() const { return mMistakes; }
    // The offered topping under the pointer, -1 for none.
    int32_t GetHovered() const { return mHovered; }
    // The ring place of order entry i on the pancake.
    void RingPlace(int32_t i, float& x, float& y) const;

private:
    void SetUpOrder();
    void DrawPancake(Graphics* g, int32_t alpha) const;
    void DrawTopping(Graphics* g, const cPanTopping& topping, int32_t alpha);

    cPanProto* mProto = nullptr;
    std::array<cPanTopping, kOffered> mToppings{};
    std::array<const cPanToppingKind*, kOffered> mOrder{};
    int32_t mMissing = 0;
    int32_t mRingOffset = 0;
    int32_t mPhase = kChoosing;
    int32_t mPhaseTimer = 0;
    int32_t mHovered = -1;
    int32_t mPlaced = -1;
    int32_t mResult = 0;
    int32_t mMistakes = 0;
    int32_t mWrongX = 0, mWrongY = 0;
    board_pictures::cJitter mJitter;
};
