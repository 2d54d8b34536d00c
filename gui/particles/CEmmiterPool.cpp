/*
 * Moves, spawns, recycles and draws menu particles held in fixed arrays. Each pool tick first ages
 * the active particles, unlinking the dead, and then lets running emitters fill free slots and
 * append them to the active list. Particles and emitters borrow their record and image from an
 * effect, so ReleaseEffect has to run before that effect's data goes. The list links point into
 * the particle array, which must not be resized while particles are active.
 */
#include "gui/particles/CEmmiterPool.h"

#include <algorithm>
#include <cmath>

#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/context/Transform2D.h"

CEmmiterPool gEmmiterPool;

namespace {
// Stops at exactly 0, which the life and delay tests compare against: 0.005 less 0.01 gives 0, not
// -0.005.
float CountDown(float value, float step) { return value - step < 0.0f ? 0.0f : value - step; }
}  // namespace

bool CEmmiterParticle::Update() {
    if (lifeRemaining == 0.0f || lifeTotal == 0.0f) {
        // A repeat only refills the life. The particle goes on from its present position and
        // velocity, and does not move in this tick.
        if (repeatsLeft > 0) {
            --repeatsLeft;
            lifeRemaining = lifeTotal;
            return true;
        }
        flags = 0;
        return false;
    }
    lifeRemaining = CountDown(lifeRemaining, lifeStep);
    // The position moves by the old velocity before that changes: velocity 10 with drag 0.5 and
    // acceleration 1 moves 10 now and 6 in the next tick.
    position.x += velocity.x;
    position.y += velocity.y;
    const float drag = record != nullptr ? record->drag : 1.0f;
    velocity.x = velocity.x * drag + acceleration.x;
    velocity.y = velocity.y * drag + acceleration.y;
    return true;
}

CEmmiter::~CEmmiter() = default;

void CEmmiter::Init(const Vector2& point, MemoryImage* image, const CEmmiterRecord& record,
                    const CEmmiterEffect* effect) {
    mState = 1;
    mImage = image;
    mRecord = &record;
    mEffect = effect;
    mLifeTotal = mLifeRemaining = record.emitterLife;
    mDelayTotal = mDelayRemaining = record.startDelay;
    mLifeStep = mDelayStep = 0.01f;
    // A tick is 0.01 s, so a rate of 25 per second adds 0.25 a tick, one particle every fourth
    // tick.
    mRatePerTick = float(record.rate) / 100.0f;
    mAccumulator = 0.0f;
    mPositionShape.Set(record.positionShape);
    mVelocityShape.Set(record.velocityShape);
    // The start point is written after Set so that it is the centre that counts, whatever the
    // record's shape brought along.
    mPositionShape.x = point.x;
    mPositionShape.y = point.y;
}

void CEmmiter::Stop() {
    mState = 0;
    mLifeRemaining = 0.0f;
    mEffect = nullptr;
    mRecord = nullptr;
    mImage = nullptr;
}

bool CEmmiter::Update() {
    // The emitter's life does not run during the delay, and nothing is spawned.
    if (mDelayRemaining != 0.0f && mDelayTotal != 0.0f) {
        mDelayRemaining = CountDown(mDelayRemaining, mDelayStep);
        return true;
    }
    if (mLifeRemaining == 0.0f || mLifeTotal == 0.0f) {
        Stop();
        return false;
    }
    mLifeRemaining = CountDown(mLifeRemaining, mLifeStep);
    // Whole particles waiting, at most a pool's worth (a file's rate may be anything).
    int32_t count = 0;
    if (mAccumulator >= 1.0f && mPool != nullptr)
        count = int32_t(std::min(mAccumulator, float(mPool->ParticleCapacity())));
    for (int32_t i = 0; i < count && mPool != nullptr; ++i) {
        CEmmiterParticle* slot = mPool->FindFreeParticle();
        if (slot == nullptr) break;  // the pool is full: the spawn waits in the accumulator
        // Only a spawn that took place is paid for, so the fraction left over carries into later
        // ticks.
        SpawnParticle(*slot);
        mAccumulator -= 1.0f;
    }
    mAccumulator += mRatePerTick;
    return true;
}

void CEmmiter::SpawnParticle(CEmmiterParticle& slot) {
    const CEmmiterRecord& r = *mRecord;
    // The alive bit keeps the flags from being 0, which would mark the slot as free even for a
    // record without flags.
    slot.flags = r.flags | kParticleAlive;
    slot.lifeTotal = slot.lifeRemaining = r.particleLife;
    slot.lifeStep = 0.01f;
    slot.repeatsLeft = r.repeats;
    slot.acceleration = {r.accelerationX, r.accelerationY};
    slot.baseAngle = 0.0f;
    slot.record = mRecord;
    slot.image = mImage;
    slot.effect = mEffect;
    slot.velocity = mVelocityShape.RandomPoint();
    slot.position = mPositionShape.RandomPoint();
    const bool toCentre = (r.flags & kParticleToCentre) != 0;
    const bool fromCentre = !toCentre && (r.flags & kParticleFromCentre) != 0;
    if (toCentre || fromCentre) {
        // The acceleration keeps its strength but is turned to or from the centre; when both flags
        // are set, towards wins. An acceleration of (3, 4) has length 5, so a particle born 10
        // left of the centre gets (5, 0) towards it.
        Vector2 direction(mPositionShape.x - slot.position.x, mPositionShape.y - slot.position.y);
        if (fromCentre) direction = {-direction.x, -direction.y};
        const float length = slot.acceleration.Length();
        // A particle born on the centre has no direction: its acceleration stays as it is.
        if (direction.x != 0.0f || direction.y != 0.0f) {
            direction.SetLength(length);
            slot.acceleration = direction;
        }
    }
    if (mPool != nullptr) mPool->Activate(slot);
}

void CEmmiterPool::Create(size_t particleCount, size_t emitterCount) {
    Release();
    mParticles = std::vector<CEmmiterParticle>(particleCount);
    mEmitters = std::vector<CEmmiter>(emitterCount);  // built in place, never copied
    for (CEmmiter& e : mEmitters) e.SetPool(this);
}

void CEmmiterPool::Release() {
    // Swapping with an empty vector gives the memory back, which clear alone would not promise.
    std::vector<CEmmiterParticle>().swap(mParticles);
    std::vector<CEmmiter>().swap(mEmitters);
    mFirst = mLast = nullptr;
    mActiveCount = 0;
    mFreeHint = 0;
}

// The particle must be in the active list. Where it has no neighbour on one side, the list's own
// end pointer is changed instead.
void CEmmiterPool::Unlink(CEmmiterParticle& p) {
    (p.previous != nullptr ? p.previous->next : mFirst) = p.next;
    (p.next != nullptr ? p.next->previous : mLast) = p.previous;
    p.next = p.previous = nullptr;
    p.flags = 0;
    p.record = nullptr;
    p.image = nullptr;
    p.effect = nullptr;
    --mActiveCount;
    const size_t index = size_t(&p - mParticles.data());
    // Keeps the rule that no free slot lies below the hint: with the hint at 10, freeing slot 3
    // lowers it to 3.
    if (index < mFreeHint) mFreeHint = index;
}

void CEmmiterPool::Activate(CEmmiterParticle& p) {
    p.previous = mLast;
    p.next = nullptr;
    (mLast != nullptr ? mLast->next : mFirst) = &p;
    mLast = &p;
    ++mActiveCount;
}

CEmmiterParticle* CEmmiterPool::FindFreeParticle() {
    for (size_t i = mFreeHint; i < mParticles.size(); ++i) {
        if (mParticles[i].flags == 0) {
            // The hint passes the slot before it is filled, so the caller has to fill and activate
            // it; otherwise later searches skip it.
            mFreeHint = i + 1;
            return &mParticles[i];
        }
    }
    mFreeHint = mParticles.size();
    return nullptr;
}

CEmmiter* CEmmiterPool::FindIdleEmitter() {
    for (CEmmiter& e : mEmitters)
        if (!e.IsRunning()) return &e;
    return nullptr;
}

size_t CEmmiterPool::RunningEmitterCount() const {
    size_t n = 0;
    for (const CEmmiter& e : mEmitters) n += e.IsRunning() ? 1 : 0;
    return n;
}

void CEmmiterPool::Update() {
    for (CEmmiterParticle* p = mFirst; p != nullptr;) {
        // Read before the update because Unlink clears the links.
        CEmmiterParticle* next = p->next;
        if (!p->Update()) Unlink(*p);
        p = next;
    }
    // Emitters come second, so they can reuse slots freed in this tick, and a new particle first
    // moves in the next one.
    for (CEmmiter& e : mEmitters)
        if (e.IsRunning()) e.Update();
}

void CEmmiterPool::Clear() {
    while (mFirst != nullptr) Unlink(*mFirst);
    for (CEmmiter& e : mEmitters) e.Stop();
}

void CEmmiterPool::ReleaseEffect(const CEmmiterEffect* effect) {
    for (CEmmiterParticle* p = mFirst; p != nullptr;) {
        CEmmiterParticle* next = p->next;
        if (p->effect == effect) Unlink(*p);
        p = next;
    }
    // A running emitter left behind would go on spawning from records that are about to disappear.
    for (CEmmiter& e : mEmitters)
        if (e.IsRunning() && e.GetEffect() == effect) e.Stop();
}

void CEmmiterPool::Draw(Graphics* g) {
    g->SetTintImages(true);
    for (const CEmmiterParticle* p = mFirst; p != nullptr; p = p->next) DrawEmmiterParticle(g, *p);
    g->SetTintImages(false);
}

CEmmiterState LerpParticleState(const CEmmiterRecord& r, float t) {
    const float m = r.middlePoint;
    const CEmmiterState* a;
    const CEmmiterState* b;
    float f;
    // With t from 0 up, this branch implies a middle point above 0, so the division is sound. For
    // a middle point of 0.25, t 0.1 lies 0.4 of the way from start to middle, and t 0.625 halfway
    // from middle to end.
    if (t < m) {
        a = &r.start;
        b = &r.middle;
        f = t / m;
    } else {
        a = &r.middle;
        b = &r.end;
        // A middle point of 1 would divide by zero; the middle state is used as it is.
        f = m == 1.0f ? 0.0f : (t - m) / (1.0f - m);
    }
    auto lerp = [f](float x, float y) { return x + (y - x) * f; };
    CEmmiterState s;
    s.scale = lerp(a->scale, b->scale);
    s.angle = lerp(a->angle, b->angle);
    s.red = lerp(a->red, b->red);
    s.green = lerp(a->green, b->green);
    s.blue = lerp(a->blue, b->blue);
    s.alpha = lerp(a->alpha, b->alpha);
    return s;
}

void DrawEmmiterParticle(Graphics* g, const CEmmiterParticle& p) {
    if (p.record == nullptr || p.image == nullptr) return;
    // The age as a fraction of the life: 0.5 left of 2 gives 0.75.
    const float t = p.lifeTotal == 0.0f ? 0.0f : 1.0f - p.lifeRemaining / p.lifeTotal;
    const CEmmiterState s = LerpParticleState(*p.record, t);
    if (!std::isfinite(p.position.x) || !std::isfinite(p.position.y) || !std::isfinite(s.scale) ||
        !std::isfinite(s.angle))
        return;  // a particle thrown out of any picture by its file's numbers
    const bool additive = (p.flags & kParticleAdditive) != 0;
    if (additive) g->SetDrawMode(1);
    // Limits the value before the cast, since converting a float outside the integer range is
    // undefined. 300 becomes 255, and a NaN fails the first comparison and becomes 0.
    auto channel = [](float v) { return v >= 0.0f ? (v <= 255.0f ? int32_t(v) : 255) : 0; };
    g->SetColor(RgbaColor(channel(s.red), channel(s.green), channel(s.blue), channel(s.alpha)));
    if ((p.flags & (kParticleScale | kParticleRotate)) != 0) {
        Transform2D transform;
        if ((p.flags & kParticleScale) != 0) transform.Scale(s.scale, s.scale);
        if ((p.flags & kParticleRotate) != 0) transform.Rotate(p.baseAngle + s.angle);
        g->DrawImageCellTransformed(p.image, p.position.x, p.position.y, 0, 0, transform);
    } else {
        // The position is the particle's centre, so half the image size is taken off to get the
        // top-left corner: 50 and 25 for an image of 100 by 50.
        g->DrawImageCellAtFloat(p.image, p.position.x - float(p.image->GetWidth() / 2),
                                p.position.y - float(p.image->GetHeight() / 2), 0, 0, false);
    }
    if (additive) g->SetDrawMode(0);
}
