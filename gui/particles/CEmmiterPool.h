#pragma once
// The menus' particle pool: fixed arrays of particles and emitters allocated once, emitters
// started from the records of an effect, particles spawned into free slots and kept in an
// active list in spawn order. Time runs in ticks of 0.01 s; nothing is allocated while
// effects run. A full particle array makes spawns wait; a full emitter array skips records.
// Thread rule: created on the loading thread, then main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gui/math/Vector2.h"
#include "gui/particles/CEmmiterRecord.h"

class CEmmiterEffect;
class CEmmiterPool;
class Graphics;
class MemoryImage;

struct CEmmiterParticle {
    uint32_t flags = 0;  // 0: the slot is free
    Vector2 position;
    Vector2 velocity;
    Vector2 acceleration;
    float baseAngle = 0.0f;
    float lifeTotal = 0.0f;
    float lifeRemaining = 0.0f;
    float lifeStep = 0.01f;
    int32_t repeatsLeft = 0;
    CEmmiterParticle* next = nullptr;
    CEmmiterParticle* previous = nullptr;
    const CEmmiterRecord* record = nullptr;
    MemoryImage* image = nullptr;
    const CEmmiterEffect* effect = nullptr;  // whose record and image these are

    // One tick; false when the particle died (its slot is then free).
    bool Update();
};

class CEmmiter {
public:
    CEmmiter() = default;
    CEmmiter(const CEmmiter&) = delete;
    CEmmiter& operator=(const CEmmiter&) = delete;
    virtual ~CEmmiter();
    // Fills a free slot with a new particle of this emitter.
    virtual void SpawnParticle(CEmmiterParticle& slot);

    // Starts the emitter at the point with the record (of the effect) and its image.
    void Init(const Vector2& point, MemoryImage* image, const CEmmiterRecord& record,
              const CEmmiterEffect* effect);
    // One tick; false when the emitter finished (it is then idle).
    bool Update();
    // Idle with no life left.
    void Stop();

    bool IsRunning() const { return mState == 1; }
    const CEmmiterEffect* GetEffect() const { return mEffect; }
    float GetAccumulator() const { return mAccumulator; }
    void SetPool(CEmmiterPool* pool) { mPool = pool; }

private:
    CEmmiterPool* mPool = nullptr;
    int32_t mState = 0;  // 1 running, 0 idle
    MemoryImage* mImage = nullptr;
    const CEmmiterRecord* mRecord = nullptr;
    const CEmmiterEffect* mEffect = nullptr;
    float mLifeTotal = 0.0f, mLifeRemaining = 0.0f, mLifeStep = 0.01f;
    float mDelayTotal = 0.0f, mDelayRemaining = 0.0f, mDelayStep = 0.01f;
    float mRatePerTick = 0.0f;
    float mAccumulator = 0.0f;
    CEmmiterShape mPositionShape;
    CEmmiterShape mVelocityShape;
};

class CEmmiterPool {
public:
    CEmmiterPool() = default;
    CEmmiterPool(const CEmmiterPool&) = delete;
    CEmmiterPool& operator=(const CEmmiterPool&) = delete;

    // Allocates both arrays, every slot free and every emitter idle (replacing older arrays).
    void Create(size_t particleCount, size_t emitterCount);
    // One tick: every active particle, then every running emitter.
    void Update();
    // Draws every active particle in spawn order with image tinting on.
    void Draw(Graphics* g);
    // Frees every particle and stops every emitter.
    void Clear();
    // Frees the arrays.
    void Release();
    // Stops the emitters and frees the particles of one effect (it is going away).
    void ReleaseEffect(const CEmmiterEffect* effect);

    // The first idle emitter (lowest index), or null.
    CEmmiter* FindIdleEmitter();
    // The first free particle slot (lowest index), or null.
    CEmmiterParticle* FindFreeParticle();
    // Puts a filled slot at the end of the active list.
    void Activate(CEmmiterParticle& particle);

    size_t ParticleCapacity() const { return mParticles.size(); }
    size_t EmitterCapacity() const { return mEmitters.size(); }
    size_t ActiveParticleCount() const { return mActiveCount; }
    size_t RunningEmitterCount() const;
    CEmmiterParticle* FirstActive() const { return mFirst; }
    CEmmiter& EmitterAt(size_t index) { return mEmitters[index]; }

private:
    void Unlink(CEmmiterParticle& particle);

    std::vector<CEmmiterParticle> mParticles;
    std::vector<CEmmiter> mEmitters;
    CEmmiterParticle* mFirst = nullptr;
    CEmmiterParticle* mLast = nullptr;
    size_t mActiveCount = 0;
    size_t mFreeHint = 0;  // no free slot below this index
};

// The one pool of the menus (4000 particles, 300 emitters once the loader created it).
extern CEmmiterPool gEmmiterPool;

// Draws one particle: the state between start, middle and end at its age.
void DrawEmmiterParticle(Graphics* g, const CEmmiterParticle& particle);
// The state at a fraction of the life with the record's middle point.
CEmmiterState LerpParticleState(const CEmmiterRecord& record, float t);
