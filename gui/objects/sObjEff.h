#pragma once
// A particle effect placed in a layout. It starts its effect at a point, at its own centre or
// at a point it keeps following, restarts it every "_fTimeRepeat" seconds while running,
// starts it with its own animations and stops it when they end. Effects are shared by name
// with the other effect objects; the last one to let go of an effect ends its particles.
// Thread rule: built on the loading or main thread, then main thread only.
#include <memory>

#include "gui/objects/sObj.h"

struct sEffectCacheEntry;
class CEmmiterEffect;

class sObjEff : public sObj {
public:
    sObjEff();
    ~sObjEff() override;

    void ApplyProperties() override;
    void ReleaseImages() override;
    void Update(int32_t updateCount) override;
    void PlayAnimation(const std::string& name) override;
    void EndAnimation() override;
    void StartEffectAt(const sPoint& point) override;
    void StartEffectFollowing(sObj* target) override;
    void StopEffect() override;

    void StartAt(const sPoint& point);
    // At the draw centre while an animation runs, else at the rest centre.
    void Start();
    // Starts at the point now and restarts at wherever it is at every repeat.
    void StartFollowing(const sPoint* point);
    // No more starts; particles already out live on.
    void Stop();

    bool IsRunning() const { return mRunning; }
    bool IsBorrowed() const { return mBorrowed; }
    CEmmiterEffect* GetEffect() const;
    const sCountdown& GetRepeatTimer() const { return mRepeatTimer; }

private:
    void StartEffect(const sPoint& point);

    std::shared_ptr<sEffectCacheEntry> mEntry;
    bool mBorrowed = false;
    sCountdown mRepeatTimer;
    float mRepeatTime = 0.0f;
    bool mRunning = false;
    const sPoint* mFollowedPoint = nullptr;
};
