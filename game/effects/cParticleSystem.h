#pragma once
// The game's own particles (sparks, glows, fireworks): a fixed pool of particles, a fixed
// array of emitters spawning them from shapes, and presets that say how a particle looks over
// its life. Particles step with the fixed 10 ms update; a full pool skips new particles.
// Thread rule: main thread only; the presets are built on the loading thread before any
// screen uses them.
#include <cstdint>
#include <string>
#include <vector>

#include "game/effects/cParticleShape.h"

class Graphics;
class MemoryImage;

enum : uint16_t {
    kPresetInUse = 0x01,
    kPresetAdditive = 0x02,
    kPresetScaled = 0x04,
    kPresetRotated = 0x08,
    kPresetTinted = 0x10,
    kPresetArcAngle = 0x20,
    kPresetBounce = 0x40,
    kPresetSway = 0x80,
    kPresetMatrix = 0x200,
    kPresetDieAbove = 0x800,
    kPresetDieBelow = 0x1000,
};

struct cParticleKey {
    float scale = 1.0f, rotation = 0.0f;
    float red = 255.0f, green = 255.0f, blue = 255.0f, alpha = 255.0f;
};

struct cParticlePreset {
    std::string name;
    uint16_t flags = 0;
    float damping = 1.0f;
    Vector2 acceleration;
    float middle = 0.5f;
    int32_t cycles = 1;
    cParticleKey start, mid, end;
    Vector2 imageScale{1.0f, 1.0f};
    MemoryImage* image = nullptr;
    float floorY = 0.0f;
    int32_t swayPeriod = 0;  // ms
    float swayAmplitude = 0.0f;

    // The looks at an age of a life (cycles and the middle key applied).
    cParticleKey KeyAt(int32_t age, int32_t lifetime) const;
};

struct cParticle {
    uint16_t flags = 0;  // 0: free
    float x = 0.0f, y = 0.0f, vx = 0.0f, vy = 0.0f;
    float angle = 0.0f;
    float red = 1.0f, green = 1.0f, blue = 1.0f;
    int32_t age = 0, lifetime = 0;  // ms
    const cParticlePreset* preset = nullptr;
    cParticle* next = nullptr;
    cParticle* previous = nullptr;
};

class cParticleSystem;

struct cParticleEmitter {
    static constexpr int32_t kMaxPresets = 5;

    float x = 0.0f, y = 0.0f, vx = 0.0f, vy = 0.0f;
    float colorBase[3] = {1.0f, 1.0f, 1.0f};
    float colorRange[3] = {0.0f, 0.0f, 0.0f};
    int32_t age = 0;
    int32_t duration = 0;  // 0 one burst, > 0 emission time, < 0 endless (ms)
    bool active = false;
    int32_t delay = 0;
    float rate = 0.0f;  // per second; a burst's particle count
    cParticleShape positionShape;
    cParticleShape velocityShape;
    int32_t lifetime = 0, lifetimeRange = 0;
    const cParticlePreset* presets[kMaxPresets] = {};
    int32_t presetCount = 0;
    const cParticlePreset* headPreset = nullptr;
    int32_t spawned = 0;
    Vector2 emitterAcceleration;
    float emitterDrag = 1.0f;
    Vector2 spawnOffset;
    const Vector2* offsetPoints = nullptr;
    int32_t offsetPointCount = 0;
    const Vector2* directions = nullptr;
    int32_t directionCount = 0;
    float speedBase = 0.0f, speedRange = 0.0f;
    float angleBase = 0.0f, angleRange = 6.2831853f;
    float inheritVelocity = 0.0f;
    cParticleSystem* owner = nullptr;

    void Start(int32_t durationMs, float ratePerSecond, const cParticlePreset* preset,
               const cParticleShape& position, const cParticleShape& velocity, int32_t lifetimeMs,
               int32_t lifetimeRangeMs, int32_t delayMs);
    // One 10 ms step; a prefill above 0 sets the age at once and spawns what that age asks for
    // with random ages below it.
    void Update(int32_t prefill);

private:
    void Spawn(cParticle& particle, int32_t prefill);
};

class cParticleSystem {
public:
    cParticleSystem() = default;
    cParticleSystem(const cParticleSystem&) = delete;
    cParticleSystem& operator=(const cParticleSystem&) = delete;
    virtual ~cParticleSystem();

    void Init(int32_t particleCount, int32_t emitterCount);
    // The first inactive emitter, or the first emitter when all are active.
    cParticleEmitter* FindFreeEmitter();
    // The first free particle, or null.
    cParticle* FindFreeParticle();
    void Link(cParticle& particle);

    virtual void Update();
    void Draw(Graphics* g);

    int32_t LiveCount() const { return mLiveCount; }
    int32_t ParticleCapacity() const { return int32_t(mParticles.size()); }
    cParticle* FirstLive() const { return mHead; }
    cParticleEmitter& EmitterAt(int32_t i) { return mEmitters[size_t(i)]; }
    void SetDrawOffset(float x, float y) { mDrawX = x, mDrawY = y; }

private:
    void Unlink(cParticle& particle);
    void DrawOne(Graphics* g, const cParticlePreset& preset, uint16_t flags, float x, float y,
                 float angle, float red, float green, float blue, int32_t age, int32_t lifetime);

    std::vector<cParticle> mParticles;
    std::vector<cParticleEmitter> mEmitters;
    cParticle* mHead = nullptr;
    cParticle* mTail = nullptr;
    int32_t mLiveCount = 0;
    size_t mFreeHint = 0;
    float mDrawX = 0.0f, mDrawY = 0.0f;
};

// The sine and cosine tables of the sway (1024 entries a turn).
void InitParticleWaveTables();
float ParticleSine(int32_t index);

// The process-wide presets, made once with their images from the image table.
void CreateParticlePresets();
const cParticlePreset* FindParticlePreset(const std::string& name);
// Gives the images back and forgets the presets (exit, tests).
void ReleaseParticlePresets();
