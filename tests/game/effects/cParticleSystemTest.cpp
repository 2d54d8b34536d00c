// The game's particle system with a seeded generator: emitter counts, the pool's limit,
// particle lives and the looks over a life.
#include <gtest/gtest.h>

#include "base/Random.h"
#include "game/effects/cParticleSystem.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"

namespace {

// A point has no spread, so the tests can expect exact numbers. It serves both as the place of
// birth and as the starting velocity per update.
cParticleShape Point(float x, float y) {
    cParticleShape s;
    s.kind = kParticlePoint;
    s.v[0] = x;
    s.v[1] = y;
    return s;
}

// The fixed seed makes each run repeatable. The preset is handed to emitters by pointer, so tests
// set its fields before starting one.
struct ParticleSystemTest : ::testing::Test {
    void SetUp() override {
        SRand(7);
        preset.flags = kPresetInUse;
        system.Init(100, 4);
    }
    cParticleEmitter& Start(int32_t duration, float rate, int32_t delay, int32_t lifetime = 5000) {
        cParticleEmitter* e = system.FindFreeEmitter();
        e->Start(duration, rate, &preset, Point(10, 20), Point(1, 0), lifetime, 0, delay);
        return *e;
    }
    cParticlePreset preset;
    cParticleSystem system;
};

// At 10 ms an update, the 30 ms delay is over on the third update. With a duration of 0 the whole
// rate, 20, comes at once and the emitter switches off, so the fourth update adds nothing.
TEST_F(ParticleSystemTest, BurstSpawnsItsRateOnceAfterTheDelay) {
    cParticleEmitter& e = Start(0, 20, 30);
    system.Update();
    system.Update();
    EXPECT_EQ(system.LiveCount(), 0);
    system.Update();
    EXPECT_EQ(system.LiveCount(), 20);
    EXPECT_FALSE(e.active);
    system.Update();
    EXPECT_EQ(system.LiveCount(), 20);
}

// 50 particles over 100 updates is half a particle per update, so the fraction has to carry over
// from one update to the next. The default lifetime of 5000 ms outlasts the run, so none dies and
// the live count equals the number spawned.
TEST_F(ParticleSystemTest, TimedEmitterSpreadsItsRateOverItsDuration) {
    cParticleEmitter& e = Start(1000, 50, 0);
    int updatesWithSpawns = 0;
    for (int i = 0; i < 100; ++i) {
        const int before = system.LiveCount();
        system.Update();
        updatesWithSpawns += system.LiveCount() > before ? 1 : 0;
    }
    EXPECT_EQ(system.LiveCount(), 50);
    EXPECT_EQ(e.spawned, 50);
    EXPECT_FALSE(e.active);
    EXPECT_EQ(updatesWithSpawns, 50);  // about one every other update
}

TEST_F(ParticleSystemTest, FullPoolSkipsParticlesAndCountsOnlyThoseSpawned) {
    // Init is called again before the emitter is taken, giving a pool of 10 for a burst of 20. The
    // ten that find no place are dropped and not counted.
    system.Init(10, 2);
    cParticleEmitter& e = Start(0, 20, 0);
    system.Update();
    EXPECT_EQ(system.LiveCount(), 10);
    EXPECT_EQ(e.spawned, 10);
    EXPECT_EQ(system.FindFreeParticle(), nullptr);
    // Both emitters busy: the first is handed out again.
    Start(-1, 10, 0);
    Start(-1, 10, 0);
    EXPECT_TRUE(system.EmitterAt(1).active);
    EXPECT_EQ(system.FindFreeEmitter(), &system.EmitterAt(0));
}

TEST_F(ParticleSystemTest, ParticlesMoveAndDieAfterTheirLifetime) {
    preset.acceleration = {0, 1};
    preset.damping = 0.5f;
    Start(0, 1, 0, 30);
    system.Update();
    // An ASSERT, because the lines below read through the pointer to the first live particle and
    // need one to exist.
    ASSERT_EQ(system.LiveCount(), 1);
    const cParticle* p = system.FirstLive();
    EXPECT_EQ(p->x, 10.0f);
    system.Update();  // age 10
    // The move uses the old velocity, 10 + 1 = 11. Then acceleration is added and damping applied
    // to the sum: vx = (1 + 0) × 0.5 and vy = (0 + 1) × 0.5. Damping first would leave vy at 1.
    EXPECT_EQ(p->x, 11.0f);
    EXPECT_EQ(p->vx, 0.5f);
    EXPECT_EQ(p->vy, 0.5f);
    system.Update();  // 20
    system.Update();  // 30: still alive
    EXPECT_EQ(system.LiveCount(), 1);
    system.Update();  // 40: gone
    EXPECT_EQ(system.LiveCount(), 0);
}

TEST_F(ParticleSystemTest, FloorLineBouncesOrKills) {
    // The first update spawns and the second moves by 5. From 99 that is 104, past the floor at
    // 100: a bounce puts the particle back on 100, dying below removes it, and no flag lets it
    // through. From 50 it reaches 55, still above the floor, so dying above removes it.
    const struct {
        uint16_t flag;
        float startY;
        bool alive;
        float y;
    } cases[] = {{kPresetBounce, 99, true, 100}, {kPresetDieBelow, 99, false, 0}, {kPresetDieAbove, 50, false, 0},
                 {0, 99, true, 104}};
    for (const auto& c : cases) {
        // Starting over for each case removes the particle and emitter of the case before.
        system.Init(4, 1);
        preset.flags = uint16_t(kPresetInUse | c.flag);
        preset.floorY = 100;
        cParticleEmitter* e = system.FindFreeEmitter();
        e->Start(0, 1, &preset, Point(0, c.startY), Point(0, 5), 1000, 0, 0);
        system.Update();
        system.Update();
        EXPECT_EQ(system.LiveCount(), c.alive ? 1 : 0) << c.flag;
        if (c.alive) {
            EXPECT_EQ(system.FirstLive()->y, c.y) << c.flag;
        }
    }
}

// With the middle at 0.1 of 1000 ms, alpha climbs to 128 at 100 ms and falls until 1000. Times 50
// and 550 lie half way along the two legs, so both give 64.
TEST(ParticlePresetTest, MiddleKeyIsReachedAtItsShareOfTheLife) {
    cParticlePreset p;
    p.middle = 0.1f;
    p.start.alpha = 0;
    p.mid.alpha = 128;
    p.end.alpha = 0;
    EXPECT_FLOAT_EQ(p.KeyAt(100, 1000).alpha, 128.0f);
    EXPECT_FLOAT_EQ(p.KeyAt(50, 1000).alpha, 64.0f);
    EXPECT_FLOAT_EQ(p.KeyAt(550, 1000).alpha, 64.0f);
    EXPECT_LT(p.KeyAt(900, 1000).alpha, 128.0f);
    p.cycles = 2;  // the keys run twice: a twentieth of the life is the first peak
    EXPECT_FLOAT_EQ(p.KeyAt(50, 1000).alpha, 128.0f);
    // A lifetime of zero must still give a usable key, not a division by zero.
    EXPECT_FLOAT_EQ(p.KeyAt(0, 0).alpha, 0.0f);
}

TEST(ParticleShapeTest, ShapesGiveTheirPoints) {
    SRand(3);
    cParticleShape box;
    box.kind = kParticleBox;
    // Left, top, right and bottom, so the reference point is the middle: (10 + 20) / 2 = 15 and
    // (10 + 30) / 2 = 20.
    box.v = {10, 10, 20, 30};
    EXPECT_EQ(box.ReferencePoint(), Vector2(15, 20));
    cParticleShape tri;
    tri.kind = kParticleTriangle;
    tri.v = {0, 0, 10, 0, 0, 10};
    cParticleShape trail;
    trail.kind = kParticleTrail;
    trail.v = {5, 5};
    trail.Move(3, 4);
    // The points are random, so many are drawn and each is checked against the bounds of its
    // shape.
    for (int i = 0; i < 200; ++i) {
        const Vector2 b = box.RandomPoint();
        EXPECT_TRUE(b.x >= 10 && b.x < 20 && b.y >= 10 && b.y < 30);
        const Vector2 t = tri.RandomPoint();
        // The long side of the triangle runs from (10, 0) to (0, 10), where x + y is 10; the small
        // margin allows for rounding.
        EXPECT_LE(t.x + t.y, 10.0f + 1e-4f);
        const Vector2 s = trail.RandomPoint();  // along the last step, from (8, 9) back to (5, 5)
        EXPECT_TRUE(s.x > 5 - 1e-4f && s.x <= 8 && s.y > 5 - 1e-4f && s.y <= 9);
        // The step was (3, 4), so a point on it keeps that ratio from (8, 9). Half way, at (6.5,
        // 7), both sides are 6.
        EXPECT_NEAR((8 - s.x) * 4, (9 - s.y) * 3, 1e-3f);
    }
}

TEST(ParticleDrawTest, DrawsLiveParticlesAndRestoresTheContext) {
    SRand(5);
    MemoryImage picture;
    picture.Create(4, 4);
    cParticlePreset p;
    // The additive flag makes drawing change the context's mode, which gives the final check
    // something to restore. The pixels are not compared.
    p.flags = kPresetInUse | kPresetAdditive | kPresetTinted | kPresetScaled;
    p.image = &picture;
    cParticleSystem system;
    system.Init(8, 1);
    cParticleShape at;
    at.v = {4, 4};
    system.FindFreeEmitter()->Start(0, 3, &p, at, cParticleShape(), 1000, 0, 0);
    // The burst has no delay, so this one update puts three live particles in the pool before
    // drawing.
    system.Update();
    MemoryImage target;
    target.Create(8, 8);
    Graphics g(&target);
    system.Draw(&g);
    EXPECT_EQ(g.GetDrawMode(), 0);
}

}  // namespace
