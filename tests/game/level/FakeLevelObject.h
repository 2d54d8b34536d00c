#pragma once
// A world object that answers the service protocol as a test sets it and records what the
// level asks of it.
#include <cmath>
#include <utility>
#include <vector>

#include "game/world/cObject.h"

namespace level_test {

class FakeLevelObject : public cObject {
public:
    FakeLevelObject(uint8_t type, cGameAction* wish) : mWish(wish) { SetTypeCode(type); }

    cGameAction* GetWish() override { return mWish; }
    // Like a customer: a queued wish waits for the waiter, a cancelled one for a click again.
    void OnWishQueued(int32_t n, bool minigame) override {
        queued.emplace_back(n, minigame);
        waiting = false;
    }
    void OnWishCancelled(bool) override {
        cancelled += 1;
        waiting = true;
    }
    // Picked within 20 units of its position.
    bool HitTest(const Vector2& point, int32_t, const Vector2&) override {
        return std::abs(point.x - GetPosition().x) <= 20.0f && std::abs(point.y - GetPosition().y) <= 20.0f;
    }
    void SetQueueIndex(int32_t index) override { queueIndex = index; }
    bool IsQueuedForWaiter() override { return queuedForWaiter; }
    bool IsWaitingForWaiter() override { return waiting; }
    bool IsCancellable() override { return cancellable; }
    bool CanBeServed() override { return canBeServed; }
    bool IsDirectWish() override { return direct; }
    void FinishWish() override { finished += 1; }
    void ClearWish() override { cleared += 1; }
    void ReactAngry() override { angry += 1; }
    int32_t GetMood() override { return mood; }
    bool ReceiveService(int32_t grade, int32_t value, int32_t secondGrade, int32_t reward) override {
        service = {grade, value, secondGrade, reward};
        return accept;
    }

    cGameAction* mWish;
    std::vector<std::pair<int, bool>> queued;
    int cancelled = 0, finished = 0, cleared = 0, angry = 0;
    int queueIndex = -1;
    bool queuedForWaiter = true, waiting = true, cancellable = true, canBeServed = true, direct = false;
    bool accept = true;
    int mood = 0;
    std::vector<int> service;
};

}  // namespace level_test
