// Emitters, particles and effect files of the menus' particle pool, with a seeded generator.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "gui/math/GameRandom.h"
#include "gui/particles/CEmmiterEffect.h"
#include "gui/particles/CEmmiterPool.h"

namespace {

// A tick is a hundredth of a second, so a rate of 150 adds 1.5 particles a tick. The particle life
// of 10 seconds is 1000 ticks, longer than the counting tests run, so active particles equal those
// spawned so far. Tests that need particles to die set a shorter life themselves.
CEmmiterRecord SpawningRecord(int32_t rate, float emitterLife) {
    CEmmiterRecord r;
    r.rate = rate;
    r.emitterLife = emitterLife;
    r.particleLife = 10.0f;
    return r;
}

// Seeds the generator and sizes the pool to 100 particles and 4 emitters before each test. Some
// tests call Create again for a smaller pool.
struct PoolFixture : ::testing::Test {
    void SetUp() override {
        SeedRandom(1234);
        pool.Create(100, 4);
    }
    // The records are written to bytes and loaded back, so each test also passes through the file
    // format. The effect keeps a pointer to the pool and must go first; as a local of the test
    // body it does. Returning a unique_ptr lets a test drop it early.
    std::unique_ptr<CEmmiterEffect> Effect(const std::vector<CEmmiterRecord>& records) {
        auto effect = std::make_unique<CEmmiterEffect>(&pool);
        const std::vector<uint8_t> bytes = WriteEffectFile(records);
        // ASSERT_TRUE returns without a value and so cannot be used in a function that returns
        // one.
        EXPECT_TRUE(effect->LoadEffectData(bytes.data(), bytes.size()));
        return effect;
    }
    CEmmiterPool pool;
};

TEST_F(PoolFixture, RateSpawnsFromTheAccumulatorOneTickLate) {
    auto effect = Effect({SpawningRecord(150, 1.0f)});
    effect->Start({0, 0});
    // Accumulator 0, 1.5, 2.0, 1.5 at the start of each tick.
    size_t total = 0;
    // A tick first spawns the whole part of the accumulator and then adds 1.5. The second tick
    // takes 1 from 1.5 and leaves 0.5, which becomes 2.0 for the third.
    const size_t perTick[] = {0, 1, 2, 1};
    for (size_t tick = 0; tick < 4; ++tick) {
        pool.Update();
        total += perTick[tick];
        EXPECT_EQ(pool.ActiveParticleCount(), total) << "tick " << tick;
    }
}

TEST_F(PoolFixture, EmitterWithNoLifeEndsAfterItsDelayWithoutSpawning) {
    // This rate would give ten particles a tick, so even one tick of spawning would show.
    CEmmiterRecord r = SpawningRecord(1000, 0.0f);
    r.startDelay = 0.05f;
    auto effect = Effect({r});
    effect->Start({0, 0});
    int ticks = 0;
    // The limit keeps an emitter that never ends from hanging the test.
    while (pool.RunningEmitterCount() != 0 && ticks < 100) {
        pool.Update();
        ++ticks;
    }
    // A range, because repeated float steps of 0.01 need not reach 0.05 on exactly the fifth tick.
    EXPECT_GE(ticks, 5);  // about five ticks of delay, then it finds no life
    EXPECT_LE(ticks, 7);
    EXPECT_EQ(pool.ActiveParticleCount(), 0u);
}

TEST_F(PoolFixture, MiddleStateAtHalfLifeAndEndStateAtTheEnd) {
    CEmmiterRecord r;
    r.middlePoint = 0.5f;
    r.start.alpha = 0;
    r.middle.alpha = 200;
    r.end.alpha = 100;
    r.start.scale = 1;
    r.middle.scale = 3;
    r.end.scale = 2;
    EXPECT_FLOAT_EQ(LerpParticleState(r, 0.5f).alpha, 200.0f);
    EXPECT_FLOAT_EQ(LerpParticleState(r, 0.5f).scale, 3.0f);
    // A quarter of the life is half of the way to the middle point, so alpha is halfway from 0 to
    // 200. The same 100 at 1.0 is the end state.
    EXPECT_FLOAT_EQ(LerpParticleState(r, 0.25f).alpha, 100.0f);
    EXPECT_FLOAT_EQ(LerpParticleState(r, 1.0f).alpha, 100.0f);
    // The stretch from middle to end now has no length, and a fraction of it would be a division
    // by zero.
    r.middlePoint = 1.0f;  // no second half: the middle state holds
    EXPECT_FLOAT_EQ(LerpParticleState(r, 1.0f).alpha, 200.0f);
}

// A particle with n repeats lives n + 1 lifetimes, and a repeat renews its age but not its
// position.
TEST_F(PoolFixture, RepeatsLiveThreeLifetimesAndKeepMoving) {
    auto ticksToLive = [this](int32_t repeats, std::vector<float>* xs) {
        CEmmiterRecord r = SpawningRecord(100, 0.02f);  // one particle, on its second tick
        r.particleLife = 0.1f;
        r.repeats = repeats;
        r.velocityShape.x = 1.0f;
        // Destroyed when the lambda returns, so the second call starts with no particle left over.
        auto effect = Effect({r});
        effect->Start({0, 0});
        pool.Update();
        pool.Update();
        EXPECT_EQ(pool.ActiveParticleCount(), 1u);
        // Read again after each update; it keeps pointing at the right particle because there is
        // just this one.
        const CEmmiterParticle* p = pool.FirstActive();
        int ticks = 0;
        while (pool.ActiveParticleCount() != 0 && ticks < 1000) {
            if (xs != nullptr) xs->push_back(p->position.x);
            pool.Update();
            ++ticks;
        }
        return ticks;
    };
    const int once = ticksToLive(0, nullptr);
    std::vector<float> xs;
    // Compared with the measured single life rather than a fixed count, so rounding in the tick
    // steps does not matter.
    EXPECT_EQ(ticksToLive(2, &xs), 3 * once);
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i], xs[i - 1]);  // never back at the start
    // A particle put back at its start on each repeat would get no further than about one lifetime
    // of movement.
    EXPECT_GT(xs.back(), float(once));
}

TEST_F(PoolFixture, ParticlesMoveByVelocityDragAndAcceleration) {
    CEmmiterRecord r = SpawningRecord(100, 0.02f);
    r.drag = 0.5f;
    r.accelerationY = 1.0f;
    r.velocityShape.x = 4.0f;
    auto effect = Effect({r});
    effect->Start({10, 20});
    pool.Update();
    pool.Update();
    const CEmmiterParticle* p = pool.FirstActive();
    ASSERT_NE(p, nullptr);
    // A particle is not moved in the tick that spawns it.
    EXPECT_EQ(p->position, Vector2(10, 20));
    pool.Update();
    // The position takes the old velocity (4, 0) first. Then the velocity is multiplied by the
    // drag and the acceleration is added, giving (2, 1), so y is still 20 after this tick.
    EXPECT_EQ(p->position, Vector2(14, 20));
    EXPECT_EQ(p->velocity, Vector2(2, 1));
}

TEST_F(PoolFixture, FullParticlePoolMakesSpawnsWaitInTheAccumulator) {
    pool.Create(3, 2);
    auto effect = Effect({SpawningRecord(500, 1.0f)});
    effect->Start({0, 0});
    pool.Update();  // accumulator 5
    pool.Update();  // spawns 3 of 5; 2 wait, then 5 more come in
    EXPECT_EQ(pool.ActiveParticleCount(), 3u);
    // A spawn is taken off the accumulator when it really happens: 5 - 3 + 5 is 7. Nothing is lost
    // while the pool is full.
    EXPECT_FLOAT_EQ(pool.EmitterAt(0).GetAccumulator(), 7.0f);
    pool.Clear();
    EXPECT_EQ(pool.ActiveParticleCount(), 0u);
    EXPECT_EQ(pool.RunningEmitterCount(), 0u);
}

TEST_F(PoolFixture, RecordsBeyondTheIdleEmittersAreSkipped) {
    pool.Create(10, 2);
    // One emitter is needed for each record, so the third finds none and is left out while the
    // first two still run.
    auto effect = Effect({SpawningRecord(1, 1.0f), SpawningRecord(2, 1.0f), SpawningRecord(3, 1.0f)});
    effect->Start({0, 0});
    EXPECT_EQ(pool.RunningEmitterCount(), 2u);
    effect->Start({0, 0});  // nothing idle: nothing more
    EXPECT_EQ(pool.RunningEmitterCount(), 2u);
}

TEST_F(PoolFixture, AnEffectGoingAwayStopsItsEmittersAndFreesItsParticles) {
    auto kept = Effect({SpawningRecord(300, 1.0f)});
    auto dropped = Effect({SpawningRecord(300, 1.0f)});
    kept->Start({0, 0});
    dropped->Start({0, 0});
    for (int i = 0; i < 3; ++i) pool.Update();
    // Each emitter adds 3 a tick from its second tick on, so three updates give 6 for each effect.
    ASSERT_EQ(pool.ActiveParticleCount(), 12u);
    // The destructor must take out this effect's emitters and particles and leave the other's 6
    // and its emitter alone.
    dropped.reset();
    EXPECT_EQ(pool.ActiveParticleCount(), 6u);
    EXPECT_EQ(pool.RunningEmitterCount(), 1u);
    for (const CEmmiterParticle* p = pool.FirstActive(); p != nullptr; p = p->next)
        EXPECT_EQ(p->effect, kept.get());
    pool.Update();  // no particle points into the freed records
    EXPECT_EQ(pool.ActiveParticleCount(), 9u);
}

TEST(EmmiterShape, RandomPointsStayInsideTheirShapes) {
    SeedRandom(99);
    CEmmiterShape file;
    file.kind = kShapeBox;
    file.x = 10;
    file.y = 8;
    file.p12 = 2;  // corners in reverse order
    file.p16 = 4;
    CEmmiterShape box;
    // The area is 2 to 10 by 4 to 8 whichever corner is given first.
    box.Set(file);
    CEmmiterShape ringFile;
    ringFile.kind = kShapeEllipseRing;
    ringFile.x = 5;
    ringFile.y = 5;
    ringFile.p36 = ringFile.p40 = 10;
    ringFile.p20 = 3;  // replaced by 1
    CEmmiterShape ring;
    ring.Set(ringFile);
    CEmmiterShape rangeFile;
    rangeFile.kind = kShapeRingRange;
    rangeFile.p36 = 2;
    rangeFile.p40 = 6;
    // The larger angle comes first here as well; the points must still fall between 0.5 and 1.5
    // radians.
    rangeFile.p28 = 1.5f;
    rangeFile.p32 = 0.5f;
    CEmmiterShape range;
    range.Set(rangeFile);
    CEmmiterShape lineFile;
    lineFile.kind = kShapeLine;
    lineFile.x = 1;
    lineFile.y = 1;
    lineFile.p12 = 5;
    lineFile.p16 = 9;
    CEmmiterShape line;
    line.Set(lineFile);
    for (int i = 0; i < 200; ++i) {
        const Vector2 b = box.RandomPoint();
        EXPECT_TRUE(b.x >= 2 && b.x <= 10 && b.y >= 4 && b.y <= 8) << b.x << "," << b.y;
        const Vector2 r = ring.RandomPoint();
        EXPECT_NEAR(std::hypot(r.x - 5, r.y - 5), 10.0f, 0.1f);  // SetLength is an approximation
        const Vector2 a = range.RandomPoint();
        const float radius = std::hypot(a.x, a.y);
        const float angle = std::atan2(a.y, a.x);
        EXPECT_TRUE(radius >= 2 - 1e-4f && radius <= 6 + 1e-4f) << radius;
        EXPECT_TRUE(angle >= 0.5f - 1e-4f && angle <= 1.5f + 1e-4f) << angle;
        const Vector2 l = line.RandomPoint();
        // The segment from (1, 1) to (5, 9) rises 8 over 4, so y grows twice as fast as x.
        EXPECT_NEAR((l.x - 1) * 2, l.y - 1, 1e-4f);  // on the segment towards (5, 9)
    }
    CEmmiterShape unknown;
    unknown.kind = 42;
    unknown.x = 3;
    // A kind that is not known gives the origin and ignores x.
    EXPECT_EQ(unknown.RandomPoint(), Vector2(0, 0));
}

TEST(EffectFile, ReaderChecksSizesAndNames) {
    CEmmiterRecord r;
    r.rate = 7;
    r.imageName = "data\\effect\\star.png";
    r.positionShape.kind = kShapeParallelogram;
    r.positionShape.p32 = 2.5f;
    std::vector<uint8_t> bytes = WriteEffectFile({r, r});
    std::vector<CEmmiterRecord> read;
    ASSERT_TRUE(ParseEffectFile(bytes.data(), bytes.size(), &read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].rate, 7);
    EXPECT_EQ(read[1].positionShape.p32, 2.5f);
    // Never set above, so this is the record's default after a trip through the file.
    EXPECT_EQ(read[1].particleLife, 5.0f);
    EXPECT_EQ(CEmmiterEffect::TrimImageName(read[0].imageName), "star");

    // A record count larger than the file holds, a short header, a wrong header size.
    std::vector<uint8_t> truncated(bytes.begin(), bytes.end() - 1);
    EXPECT_FALSE(ParseEffectFile(truncated.data(), truncated.size(), &read));
    // A failed read empties the list, so the two records from the earlier success do not linger.
    EXPECT_TRUE(read.empty());
    std::vector<uint8_t> huge = bytes;
    // The last byte of the header, which makes the record count far larger than the file.
    huge[15] = 0xff;
    EXPECT_FALSE(ParseEffectFile(huge.data(), huge.size(), &read));
    EXPECT_FALSE(ParseEffectFile(bytes.data(), 15, &read));
    std::vector<uint8_t> header = bytes;
    header[8] = 20;
    EXPECT_FALSE(ParseEffectFile(header.data(), header.size(), &read));

    // A name filling its whole field without a terminator ends with the field.
    std::vector<uint8_t> unterminated = WriteEffectFile({r});
    // The name field takes bytes 272 to 399 of the 400-byte record. This is the last record, so a
    // search for the terminator that ran on would leave the buffer.
    for (size_t i = 16 + 272; i < 16 + 400; ++i) unterminated[i] = 'a';
    ASSERT_TRUE(ParseEffectFile(unterminated.data(), unterminated.size(), &read));
    EXPECT_EQ(read[0].imageName.size(), 128u);

    // The folder up to the last backslash and the ending are both cut off. Names with no base
    // name, or too short to have one before a four-character ending, give an empty key.
    const struct {
        const char* name;
        const char* key;
    } names[] = {{"", ""}, {"a.p", ""}, {".png", ""}, {"x\\", ""}, {"dir\\b.png", "b"},
                 {"plain.png", "plain"}, {"a\\b\\spark.tga", "spark"}};
    for (const auto& n : names) EXPECT_EQ(CEmmiterEffect::TrimImageName(n.name), n.key) << n.name;
}

TEST(EffectFile, MissingFileGivesAnEffectThatShowsNothing) {
    CEmmiterPool pool;
    pool.Create(10, 2);
    CEmmiterEffect effect(&pool);
    EXPECT_FALSE(effect.LoadEffectFile("data\\effect\\no_such_effect.eff"));
    // An effect whose file could not be read has no records, so Start finds nothing to give to an
    // emitter.
    effect.Start({0, 0});
    EXPECT_EQ(pool.RunningEmitterCount(), 0u);
}

}  // namespace

#include <limits>

#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/tables/ImageTable.h"
#include "tests/support/FakeGuiServices.h"

namespace {

// Each record carries a different extreme, and all run together in one pool. Exact looks are not
// checked: the particle count must stay within the pool, drawing must leave the mode as it was,
// and nothing may remain afterwards.
TEST(EffectFile, HostileNumbersRunAndDrawWithinBounds) {
    FakeGuiServices services;
    services.images["img\\spark"] = {4, 4};
    // The record's "spark.png" is trimmed to the key "spark", which this entry leads to the
    // picture.
    SetImageTable({{"spark", "img\\spark.png", false, 1, 1}});
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<CEmmiterRecord> records;
    for (int i = 0; i < 8; ++i) {
        CEmmiterRecord r;
        r.imageName = "spark.png";
        r.emitterLife = 0.5f;
        r.particleLife = 0.3f;
        r.rate = 1000;
        // Odd records set every bit, known or not; even ones just scale.
        r.flags = i % 2 ? 0xffffffffu : kParticleScale;
        records.push_back(r);
    }
    records[0].rate = std::numeric_limits<int32_t>::max();
    records[1].rate = std::numeric_limits<int32_t>::min();
    records[2].particleLife = nan;
    records[2].start.alpha = inf;
    records[3].startDelay = inf;
    records[4].velocityShape = {kShapeBox, -inf, nan, inf, 1e30f};
    records[4].start.scale = nan;
    records[5].repeats = std::numeric_limits<int32_t>::max();
    records[5].middlePoint = nan;
    // A ring whose sizes are all zero has no direction or radius to work with.
    records[6].positionShape = {kShapeEllipseRing, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    records[6].start = {1e30f, -1e30f, -1e30f, 1e30f, nan, -inf};
    records[7].positionShape.kind = 99;
    const std::vector<uint8_t> bytes = WriteEffectFile(records);
    CEmmiterPool pool;
    // Ten emitters are enough for all eight records, while 200 particles are soon used up, so the
    // full pool is covered too.
    pool.Create(200, 10);
    {
        CEmmiterEffect effect(&pool);
        ASSERT_TRUE(effect.LoadEffectData(bytes.data(), bytes.size()));
        effect.Start({10, 10});
        MemoryImage target;
        target.Create(32, 32);
        Graphics g(&target);
        for (int tick = 0; tick < 200; ++tick) {
            pool.Update();
            EXPECT_LE(pool.ActiveParticleCount(), 200u);
            if (tick % 20 == 0) pool.Draw(&g);
        }
        // Additive particles switch the draw mode, so Draw has to set it back to 0 afterwards.
        EXPECT_EQ(g.GetDrawMode(), 0);
    }
    EXPECT_EQ(pool.ActiveParticleCount(), 0u);
    ClearImageTable();
}

}  // namespace
