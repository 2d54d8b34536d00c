#pragma once
// The tea board: a teapot and, below it, an arc of choices. The customer wants one tea, one
// addition, one amount of sugar and one spoon, asked one group after the other: the group's
// choices pop up on the arc, the silhouette of the wanted one shows in the middle, and the
// player clicks the matching choice, which flies into the pot. Every other click (another
// choice or empty space) is a mistake. After the fourth group the mistakes set the grade.
// Thread rule: main thread only.
#include <cstdint>
#include <list>

#include "gui/math/GameRandom.h"
#include "shell/minigames/CDialogMini.h"

class cTeaProto;
struct cTeaChoice;

// One choice on the board. Its hit box is its picture round its centre.
struct cTeaItem {
    enum State : int32_t { kIdle = 0, kFlying = 1, kSinking = 2, kAppearing = 3, kVanishing = 4 };
    static constexpr uint32_t kFlyMs = 150;
    static constexpr uint32_t kSinkMs = 200;
    static constexpr uint32_t kAppearMs = 300;
    static constexpr uint32_t kVanishMs = 300;

    int32_t group = 0;
    const cTeaChoice* choice = nullptr;
    float x = 0.0f, y = 0.0f;
    float homeX = 0.0f, homeY = 0.0f;
    bool visible = true;
    bool hovered = false;
    uint32_t timer = 0;
    float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
    int32_t state = kAppearing;

    bool Contains(int32_t px, int32_t py) const;
    // One update of 10 ms towards the pot at (potX, potY).
    void Update(float potX, float potY);
};

class CDialogTea : public CDialogMini {
public:
    enum Phase : int32_t { kAppearing = 0, kChoosing = 1, kWrongPause = 2, kInThePot = 3, kDone = 4 };
    static constexpr int32_t kTutorialEvent = 16;
    static constexpr uint32_t kWrongPauseMs = 500;
    static constexpr uint32_t kCycleMs = 2000;
    static constexpr int32_t kPerfectReward = 20;

    CDialogTea(const std::string& layoutName, int32_t dialogId, cCustomer* first, cCustomer* second,
               Widget* owner);

    bool IsFinished() override { return mResult != 0; }
    bool IsLastMoveDone() override { return mPhase == kDone; }
    void OnStart() override;
    void UpdateGame() override;
    void DrawGame(Graphics* g) override;
    void OnMouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void OnMouseMove(int32_t x, int32_t y) override;

    // What the tests and the scripted player read.
    const cTeaProto* GetProto() const { return mTeaProto; }
    int32_t GetGroup() const { return mGroup; }
    int32_t GetPhase() const { return mPhase; }
    int32_t GetMistakes() const { return mMistakes; }
    int32_t GetResult() const { return mResult; }
    // The index of the choice the customer wants in the current group (-1 without data).
    int32_t GetWantedIndex() const;
    const std::list<cTeaItem>& GetItems() const { return mItems; }
    const cTeaItem* GetHovered() const { return mHovered; }
    const cTeaItem* GetInFlight() const { return mInFlight; }
    uint32_t GetPhaseTime() const { return mPhaseTime; }
    // The fill picture's cell: how far the order has got.
    int32_t GetFillCell() const { return mGroup; }
    // The idle choice under the point (the first in board order), or null.
    const cTeaItem* ItemAt(int32_t x, int32_t y) const;

private:
    void NewOrder();
    void UpdateHover();
    void UpdateItems();
    void Conclude();
    void DrawItem(Graphics* g, const cTeaItem& item, int32_t alpha) const;

    cTeaProto* mTeaProto = nullptr;
    int32_t mGroup = 0;
    std::list<cTeaItem> mItems;
    cTeaItem* mHovered = nullptr;
    cTeaItem* mInFlight = nullptr;
    int32_t mMistakes = 0;
    int32_t mResult = 0;
    int32_t mPhase = kAppearing;
    int32_t mPointerX = 0, mPointerY = 0;
    int32_t mWrongX = 0, mWrongY = 0;
    uint32_t mPhaseTime = 0;
    uint32_t mCycleTime = 0;
    // The wrong mark's shake: a generator of the board's own, so that drawing never moves the
    // world's.
    sRand mJitter;
};
