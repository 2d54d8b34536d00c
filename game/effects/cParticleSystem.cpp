/*
 * Runs the particles' life in 10 ms steps: emitters work out how many particles are due, take free
 * slots from the system's pool, fill them from their shapes and link them into the live list. The
 * system's Update walks that list, moves each particle by its preset's rules and unlinks the dead,
 * whose slots become free again. A slot counts as free when its flags are 0, a rule that spawning,
 * searching and unlinking all depend on. Init must come first, as it sizes the pool and gives the
 * emitters their owner.
 */
#include "game/effects/cParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "base/Random.h"

// Blends start to mid up to the middle share of a cycle, then mid to end. With 2 cycles, age 300
// of 1000 gives f = 0.6; a middle of 0.5 then gives t = 0.2 between mid and end. A life of 0 or
// less gives the start key.
cParticleKey cParticlePreset::KeyAt(int32_t age, int32_t life) const {
    float f = life > 0 ? float(cycles) * float(age) / float(life) : 0.0f;
    f -= std::floor(f);
    const cParticleKey* a = &start;
    const cParticleKey* b = &mid;
    float t;
    if (f <= middle) {
        // The checks on middle avoid a division by zero when it sits at 0 or 1.
        t = middle > 0.0f ? f / middle : 0.0f;
    } else {
        a = &mid;
        b = &end;
        t = middle < 1.0f ? (f - middle) / (1.0f - middle) : 0.0f;
    }
    auto lerp = [t](float p, float q) { return p + (q - p) * t; };
    return {lerp(a->scale, b->scale), lerp(a->rotation, b->rotation), lerp(a->red, b->red),
            lerp(a->green, b->green), lerp(a->blue, b->blue), lerp(a->alpha, b->alpha)};
}

void cParticleEmitter::Start(int32_t durationMs, float ratePerSecond, const cParticlePreset* preset,
                             const cParticleShape& position, const cParticleShape& velocity,
                             int32_t lifetimeMs, int32_t lifetimeRangeMs, int32_t delayMs) {
    // The reset below wipes every field, so drag, offsets, directions, colours and further presets
    // must be set after Start. The owner is kept because without it nothing can spawn.
    cParticleSystem* keptOwner = owner;
    *this = cParticleEmitter();
    owner = keptOwner;
    active = true;
    duration = durationMs;
    rate = ratePerSecond;
    presets[0] = preset;
    presetCount = preset != nullptr ? 1 : 0;
    positionShape = position;
    velocityShape = velocity;
    const Vector2 p = position.ReferencePoint();
    x = p.x;
    y = p.y;
    lifetime = lifetimeMs;
    lifetimeRange = lifetimeRangeMs;
    delay = delayMs;
}

void cParticleEmitter::Update(int32_t prefill) {
    if (prefill <= 0) {
        if (age < 0) {
            age = 0;
            spawned = 0;
        }
        age += 10;
    } else {
        age = prefill;
        spawned = 0;
    }
    const int32_t d = age - delay;
    // During the delay the emitter neither moves nor spawns.
    if (d < 0) return;
    x += vx;
    y += vy;
    // The shape moves by the same velocity as x and y, before that velocity changes, so both stay
    // together.
    positionShape.Move(vx, vy);
    vx = vx * emitterDrag + emitterAcceleration.x;
    vy = vy * emitterDrag + emitterAcceleration.y;

    // The number due comes from the total time less what was made, so fractions are not lost: at
    // rate 50 and d = 30, 1.5 rounds to 2, and with 1 already made 1 is due. A burst asks for its
    // whole rate at once.
    const float wanted = duration == 0 ? std::round(rate) : std::round(rate * float(d) / 1000.0f) - float(spawned);
    // At most a pool's worth; a rate from data may be anything.
    const int32_t limit = owner != nullptr ? owner->ParticleCapacity() : 0;
    // The limit is applied while the value is still a float, since converting one too large for
    // int32_t is undefined; NaN fails the comparison and gives 0.
    const int32_t count = wanted >= 1.0f ? int32_t(std::min(wanted, float(limit))) : 0;
    int32_t made = 0;
    for (; made < count && owner != nullptr && presetCount > 0; ++made) {
        cParticle* particle = owner->FindFreeParticle();
        if (particle == nullptr) break;  // the pool is full: skipped, and not counted
        Spawn(*particle, prefill);
    }
    // Particles skipped for lack of room stay due, so an emitter that is still running asks for
    // them again on its next step.
    spawned += made;
    // A burst has duration 0 and so ends on the first step after its delay; a negative duration
    // never ends here.
    if (duration >= 0 && d >= duration) active = false;
}

// Fills a free slot completely before linking it. Needs at least one preset and an owner, which
// Update checks.
void cParticleEmitter::Spawn(cParticle& p, int32_t prefill) {
    const cParticlePreset* preset = presets[presetCount > 1 ? int32_t(Rand() % uint32_t(presetCount)) : 0];
    p.preset = preset;
    p.flags = uint16_t(preset->flags | kPresetInUse);
    // Random ages make a prefilled group look as if it had been emitted over time; the positions
    // are not advanced to match.
    p.age = prefill > 0 ? int32_t(Rand() % uint32_t(prefill)) : 0;
    float* factors[3] = {&p.red, &p.green, &p.blue};
    for (int i = 0; i < 3; ++i)
        *factors[i] = std::clamp(colorBase[i] + colorRange[i] * ParticleRandom(), 0.0f, 1.0f);
    p.lifetime = lifetime + (lifetimeRange > 0 ? int32_t(Rand() % uint32_t(lifetimeRange)) : 0);
    const Vector2 velocity = velocityShape.RandomPoint();
    p.vx = velocity.x;
    p.vy = velocity.y;
    if (positionShape.kind == kParticleArc) {
        const cParticleArcPoint arc = positionShape.RandomArcPoint();
        p.x = arc.position.x;
        p.y = arc.position.y;
        p.vx += arc.velocity.x;
        p.vy += arc.velocity.y;
        p.angle = (preset->flags & kPresetArcAngle) != 0 ? arc.angle : angleBase + ParticleRandom() * angleRange;
    } else {
        const Vector2 position = positionShape.RandomPoint();
        p.x = position.x;
        p.y = position.y;
        p.angle = angleBase + ParticleRandom() * angleRange;
    }
    // Set on the particle, not the preset, so a start angle turns only this particle.
    if (p.angle != 0.0f) p.flags |= kPresetRotated;
    int32_t index = -1;
    if (offsetPoints != nullptr && offsetPointCount > 0) {
        index = int32_t(Rand() % uint32_t(offsetPointCount));
        p.x += offsetPoints[index].x;
        p.y += offsetPoints[index].y;
    }
    if (directions != nullptr && directionCount > 0) {
        // Lists of equal length are taken as pairs: the particle starting at offset point 3 also
        // flies in direction 3. Otherwise the direction is drawn separately.
        const int32_t k = index >= 0 && directionCount == offsetPointCount ? index
                                                                           : int32_t(Rand() % uint32_t(directionCount));
        const float speed = speedBase + speedRange * ParticleRandom();
        p.vx += directions[k].x * speed;
        p.vy += directions[k].y * speed;
    }
    p.x += spawnOffset.x;
    p.y += spawnOffset.y;
    p.vx += inheritVelocity * vx;
    p.vy += inheritVelocity * vy;
    owner->Link(p);
}

cParticleSystem::~cParticleSystem() = default;

// Replaces both arrays, so pointers to earlier particles or emitters become invalid.
void cParticleSystem::Init(int32_t particleCount, int32_t emitterCount) {
    mParticles.assign(size_t(std::max(particleCount, 0)), cParticle());
    mEmitters.assign(size_t(std::max(emitterCount, 0)), cParticleEmitter());
    for (cParticleEmitter& e : mEmitters) e.owner = this;
    mHead = mTail = nullptr;
    mLiveCount = 0;
    mFreeHint = 0;
}

// When all are active the first one is handed out still running; a Start on it cuts its emission
// short, while its particles live on.
cParticleEmitter* cParticleSystem::FindFreeEmitter() {
    if (mEmitters.empty()) return nullptr;
    for (cParticleEmitter& e : mEmitters)
        if (!e.active) return &e;
    return &mEmitters.front();
}

// No slot below mFreeHint is free, so the search begins there. The hint moves past the slot
// returned, which expects the caller to use it and give it non-zero flags.
cParticle* cParticleSystem::FindFreeParticle() {
    for (size_t i = mFreeHint; i < mParticles.size(); ++i)
        if (mParticles[i].flags == 0) {
            mFreeHint = i + 1;
            return &mParticles[i];
        }
    mFreeHint = mParticles.size();
    return nullptr;
}

void cParticleSystem::Link(cParticle& p) {
    p.previous = mTail;
    p.next = nullptr;
    (mTail != nullptr ? mTail->next : mHead) = &p;
    mTail = &p;
    ++mLiveCount;
}

void cParticleSystem::Unlink(cParticle& p) {
    (p.previous != nullptr ? p.previous->next : mHead) = p.next;
    (p.next != nullptr ? p.next->previous : mTail) = p.previous;
    p.next = p.previous = nullptr;
    p.flags = 0;
    --mLiveCount;
    // The slot's index comes from its address, so the particle must belong to mParticles. Lowering
    // the hint lets the search find the slot again.
    mFreeHint = std::min(mFreeHint, size_t(&p - mParticles.data()));
}

void cParticleSystem::Update() {
    for (cParticle* p = mHead; p != nullptr;) {
        // Read ahead, because Unlink clears the particle's links.
        cParticle* next = p->next;
        p->age += 10;
        bool dead = p->age > p->lifetime;
        if (!dead) {
            const cParticlePreset& pre = *p->preset;
            p->x += p->vx;
            p->y += p->vy;
            if ((p->flags & kPresetSway) != 0 && pre.swayPeriod > 0)
                p->vx += ParticleSine(int32_t(int64_t(p->age) * 1024 / pre.swayPeriod)) * pre.swayAmplitude;
            // Runs before the death tests and puts the particle back on the floor, so one that
            // also has kPresetDieBelow bounces instead of dying.
            if ((p->flags & kPresetBounce) != 0 && p->y > pre.floorY) {
                p->vy = -p->vy;
                p->y = pre.floorY;
            }
            dead = ((p->flags & kPresetDieBelow) != 0 && p->y > pre.floorY) ||
                   ((p->flags & kPresetDieAbove) != 0 && p->y < pre.floorY);
            if (!dead) {
                // Damping also acts on the acceleration just added; without acceleration, 0.95
                // turns a speed of 10 into 9.5.
                p->vx = (p->vx + pre.acceleration.x) * pre.damping;
                p->vy = (p->vy + pre.acceleration.y) * pre.damping;
            }
        }
        if (dead) Unlink(*p);
        p = next;
    }
    // Emitters run after the particles, so those spawned now keep their starting place and age
    // until the next update.
    for (cParticleEmitter& e : mEmitters)
        if (e.active) e.Update(0);
}
