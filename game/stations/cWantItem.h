#pragma once
// An item that raises wishes of its own for the waiter, with a bubble, exactly like a customer
// does (stations and tables): the wish, its state, the waiter queue number, the tip coins of
// the customers sitting at it, and the service protocol around them.
// Thread rule: built on the loading thread with its world, then main thread only.
#include <cstdint>

#include "game/stations/cItem.h"

class cChargeProto;
class cGameAction;

enum WantItemWishState : int32_t {
    kWantNone = 0,
    kWantWishing = 1,    // bubble shown, waiting for a click
    kWantQueued = 2,     // queued with a minigame
    kWantServing = 3,    // queued for the waiter / being served
    kWantWaiterHere = 4,
    kWantFinished = 5,
};

class cWantItem : public cItem {
public:
    void Init() override;
    void Update() override;
    void Draw(Graphics* g, const RgbaColor colours[4], int32_t mode) override;
    // The bubble, while the item waits for the waiter or can be cancelled, in a level.
    bool HitTest(const Vector2& worldPoint, int32_t tolerance, const Vector2& probeSize) override;

    cGameAction* GetWish() override { return mWish; }
    void OnWishQueued(int32_t queueNumber, bool flag) override;
    void OnWishCancelled(bool reason) override;
    void OnServiceStarted() override;
    void SetQueueIndex(int32_t index) override;
    bool IsQueuedForWaiter() override;
    void ClearWish() override;
    void CompleteWish() override;
    void OnWaiterArrived() override;
    bool ReceiveService(int32_t grade, int32_t value, int32_t secondGrade, int32_t reward) override;
    bool IsWaitingForWaiter() override;
    bool IsCancellable() override;
    bool HasFinishedWish() override;
    void FinishWish() override;
    void TickWishTimer() override;
    void Save(cSaveStream& stream) override;
    void Load(cSaveStream& stream) override;

    // Raises (or, with null, drops) a wish; with reset the tip starts again from the mood
    // levels of the customers sitting at the item.
    void SetWish(cGameAction* wish, bool resetBonus);
    // Tip points of the waiting wish.
    int32_t GetBonus() const;
    // The bubble's top point on the screen, rounded.
    void GetBubbleScreenPos(int32_t& x, int32_t& y) const;
    // The bubble point in the world: the position plus the prototype's icon point.
    Vector2 GetBubblePoint() const;

    int32_t GetWishState() const { return mWishState; }
    int32_t GetQueueNumber() const { return mQueueNumber; }
    int32_t GetWishTimer() const { return mWishTimer; }
    cGameAction* GetFinishedWish() const { return mFinishedWish; }
    cChargeProto* GetChargeProto() const { return mChargeProto; }
    int32_t GetBonusTimer() const { return mBonusTimer; }
    int32_t GetBonusHearts() const { return mBonusHearts; }

protected:
    void TickBonus();
    // Clears the wish and its tip without touching the level's task queue.
    void ResetWish();
    // The bubble, its picture and the queue number, centred on the bubble point.
    void DrawWishBubble(Graphics* g, const RgbaColor colours[4], int32_t mode, float scale);
    void DrawBonusCoins(Graphics* g, const RgbaColor colours[4], int32_t mode);
    // Height of the empty bubble picture (0 without it).
    static int32_t BubbleHeight();

    int32_t mQueueNumber = 0;
    int32_t mWishTimer = 0;
    cGameAction* mWish = nullptr;
    cGameAction* mFinishedWish = nullptr;
    int32_t mWishState = kWantNone;
    cChargeProto* mChargeProto = nullptr;
    int32_t mBonusTimer = 0;
    int32_t mBonusHearts = 0;
};
