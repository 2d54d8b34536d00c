// Fly objects: acceleration and arrival, delays, followers, objects added from the arrival
// handler, and the fade-in drawing.
#include <gtest/gtest.h>

#include <vector>

#include "game/anim/cAnimDef.h"
#include "game/effects/cFlyManager.h"
#include "game/effects/cGlowPool.h"
#include "game/effects/cParticleSystem.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/math/GameRandom.h"

namespace {

// Records arrivals; can launch a new object from each arrival.
class RecordingFlyManager : public cFlyManager {
public:
    void OnFlyArrived(cFlyObject& fly) override {
        arrivals.push_back({fly.x, fly.y, fly.targetIndex});
        if (relaunch > 0) {
            --relaunch;
            cFlyObject* next = AddFlyObject(fly.x, fly.y, fly.x + 100.0f, fly.y, 40.0f, nullptr, 0);
            next->targetIndex = fly.targetIndex + 1;
        }
    }
    struct Arrival {
        float x, y;
        int32_t index;
    };
    std::vector<Arrival> arrivals;
    int32_t relaunch = 0;
};

void Step(cFlyManager& manager, int32_t updates) {
    for (int32_t i = 0; i < updates; ++i) manager.UpdateFlyObjects();
}

TEST(FlyManager, AnOvershootLandsExactlyOnTheTargetWithOneArrival) {
    RecordingFlyManager manager;
    cFlyObject* fly = manager.AddFlyObject(0.0f, 0.0f, 6.0f, 8.0f, 4.0f, nullptr, 0);
    fly->targetIndex = 7;
    EXPECT_EQ(fly->scale, 1.0f);
    EXPECT_EQ(fly->maxSpeed, 4.0f);
    manager.UpdateFlyObjects();
    EXPECT_FLOAT_EQ(fly->x, 2.4f);
    EXPECT_FLOAT_EQ(fly->y, 3.2f);
    manager.UpdateFlyObjects();
    EXPECT_TRUE(manager.arrivals.empty());
    manager.UpdateFlyObjects();  // 2 left, speed 4
    ASSERT_EQ(manager.arrivals.size(), 1u);
    EXPECT_EQ(manager.arrivals[0].x, 6.0f);
    EXPECT_EQ(manager.arrivals[0].y, 8.0f);
    EXPECT_EQ(manager.arrivals[0].index, 7);
    EXPECT_EQ(manager.FlyObjectCount(), 0);
    Step(manager, 10);
    EXPECT_EQ(manager.arrivals.size(), 1u);
}

TEST(FlyManager, SpeedGrowsByItsAccelerationUpToItsTop) {
    RecordingFlyManager manager;
    cFlyObject* fly = manager.AddFlyObject(0.0f, 0.0f, 100.0f, 0.0f, 1.0f, nullptr, 0);
    fly->acceleration = 0.5f;
    fly->maxSpeed = 2.0f;
    std::vector<float> xs;
    for (int32_t i = 0; i < 4; ++i) {
        manager.UpdateFlyObjects();
        xs.push_back(fly->x);
    }
    // The first update adds the acceleration already.
    EXPECT_EQ(xs, (std::vector<float>{1.5f, 3.5f, 5.5f, 7.5f}));
}

TEST(FlyManager, AStillObjectNeverMovesNorArrivesAndADelayedOneWaits) {
    RecordingFlyManager manager;
    cFlyObject* still = manager.AddFlyObject(5.0f, 5.0f, 50.0f, 5.0f, 0.0f, nullptr, 0);
    cFlyObject* delayed = manager.AddFlyObject(0.0f, 0.0f, 10.0f, 0.0f, 1.0f, nullptr, 50);
    Step(manager, 4);
    EXPECT_EQ(delayed->timer, -10);
    EXPECT_EQ(delayed->x, 0.0f);
    manager.UpdateFlyObjects();
    EXPECT_EQ(delayed->x, 1.0f);
    Step(manager, 1000);
    EXPECT_EQ(still->x, 5.0f);
    EXPECT_EQ(still->y, 5.0f);
    EXPECT_EQ(manager.FlyObjectCount(), 1);
    EXPECT_EQ(manager.arrivals.size(), 1u);
}

TEST(FlyManager, ObjectsStayPutWhileOthersAreAddedEvenFromTheArrivalHandler) {
    RecordingFlyManager manager;
    manager.relaunch = 3;
    cFlyObject* first = manager.AddFlyObject(0.0f, 0.0f, 10.0f, 0.0f, 20.0f, nullptr, 0);
    first->targetIndex = 0;
    cFlyObject* slow = manager.AddFlyObject(0.0f, 0.0f, 1000.0f, 0.0f, 1.0f, nullptr, 0);
    // Many more objects: the ones handed out before must not move in memory.
    for (int32_t i = 0; i < 100; ++i) manager.AddFlyObject(0.0f, 0.0f, 0.0f, 1000.0f, 1.0f, nullptr, 0);
    manager.UpdateFlyObjects();
    ASSERT_EQ(manager.arrivals.size(), 1u);
    // The object launched from the arrival waits for the next update to move.
    EXPECT_EQ(manager.FlyObjectCount(), 102);
    EXPECT_EQ(manager.FlyObjectAt(101).x, 10.0f);
    EXPECT_EQ(slow->x, 1.0f);
    Step(manager, 9);
    // Each arrival launched the next, three times; each of those lands on its third update.
    ASSERT_EQ(manager.arrivals.size(), 4u);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(manager.arrivals[size_t(i)].index, i);
        EXPECT_EQ(manager.arrivals[size_t(i)].x, 10.0f + 100.0f * float(i));
    }
    EXPECT_EQ(slow->x, 10.0f);
    EXPECT_EQ(manager.FlyObjectCount(), 101);
}

TEST(FlyManager, FollowersMoveWithTheObject) {
    RecordingFlyManager manager;
    cParticleEmitter trail;
    cGlowEffect glowA, glowB;
    cFlyObject* fly = manager.AddFlyObject(0.0f, 0.0f, 3.0f, 4.0f, 3.0f, nullptr, 0);
    fly->emitter = &trail;
    fly->glows[0] = &glowA;
    fly->glows[1] = &glowB;
    manager.UpdateFlyObjects();
    EXPECT_FLOAT_EQ(trail.x, 1.8f);
    EXPECT_FLOAT_EQ(trail.y, 2.4f);
    EXPECT_FLOAT_EQ(trail.vx, 1.8f);
    EXPECT_FLOAT_EQ(trail.vy, 2.4f);
    EXPECT_FLOAT_EQ(glowA.x, 1.8f);
    EXPECT_FLOAT_EQ(glowB.y, 2.4f);
    manager.UpdateFlyObjects();  // lands: the last step is what was left
    EXPECT_FLOAT_EQ(trail.x, 3.0f);
    EXPECT_FLOAT_EQ(trail.vy, 1.6f);
    EXPECT_FLOAT_EQ(glowB.x, 3.0f);
    EXPECT_EQ(manager.arrivals.size(), 1u);
}

TEST(FlyManager, DrawsNothingWhileWaitingThenGrowsAndFadesIn) {
    const std::vector<uint32_t> white(8 * 8, 0xFFFFFFFFu);
    MemoryImage star;
    star.SetBits(white.data(), 8, 8, true);
    RecordingFlyManager manager;
    cFlyObject* fly = manager.AddFlyObject(10.5f, 10.5f, 10.5f, 10.5f, 0.0f, nullptr, 20);
    fly->image = &star;

    auto draw = [&manager]() {
        std::vector<uint32_t> black(20 * 20, 0xFF000000u);
        MemoryImage target;
        target.SetBits(black.data(), 20, 20, true);
        Graphics g(&target);
        g.SetFastStretch(true);  // the stretch that tints
        manager.DrawFlyObjects(&g);
        EXPECT_FALSE(g.GetTintImages());
        return std::vector<uint32_t>(target.GetBits(), target.GetBits() + 400);
    };
    auto covered = [](const std::vector<uint32_t>& pixels) {
        int32_t n = 0;
        for (uint32_t p : pixels) n += p != 0xFF000000u ? 1 : 0;
        return n;
    };
    manager.UpdateFlyObjects();
    EXPECT_EQ(covered(draw()), 0);  // still waiting
    Step(manager, 6);                // 50 ms flying: half size, half alpha
    const std::vector<uint32_t> half = draw();
    EXPECT_EQ(covered(half), 16);
    EXPECT_EQ(half[8 * 20 + 8], half[11 * 20 + 11]);
    EXPECT_NEAR(double(half[10 * 20 + 10] & 0xFF), 127.0, 2.0);
    Step(manager, 5);
    // Full size and alpha: the middle of the 8 × 8 picture is white, nothing far from it drawn.
    const std::vector<uint32_t> full = draw();
    EXPECT_GT(covered(full), 16);
    EXPECT_LE(covered(full), 64);
    for (int32_t xy : {9, 10, 11, 12}) EXPECT_GE(full[size_t(xy) * 20 + size_t(xy)] & 0xFF, 250u) << xy;
    EXPECT_EQ(full[10 * 20 + 4], 0xFF000000u);
    EXPECT_EQ(full[16 * 20 + 10], 0xFF000000u);
}

TEST(FlyManager, AnAnimationLoopsFromARandomFrameAndDrawsItsCellAtTheFrameOffset) {
    // Four 8 × 8 cells stacked: red, green, blue, white; one pass takes four updates.
    const uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    std::vector<uint32_t> strip;
    for (uint32_t colour : colours) strip.insert(strip.end(), 64, colour);
    MemoryImage cells;
    cells.SetBits(strip.data(), 8, 32, true);
    cells.mNumRows = 4;
    cAnimDef star;
    star.frames = 4;
    star.duration = 4;
    star.image = &cells;
    star.spriteOffset = {3, -2};

    gRand.Seed(99);
    sRand expected = gRand;
    const int32_t first = expected.Next(4);
    RecordingFlyManager manager;
    cFlyObject* fly = manager.AddFlyObject(6.5f, 12.5f, 6.5f, 100.0f, 0.0f, &star, 0);
    EXPECT_EQ(gRand.seed, expected.seed);
    EXPECT_EQ(fly->cursor.GetFrame(), first);
    Step(manager, 10);  // 100 ms: fully faded in, ten frames on
    const int32_t frame = (first + 10) % 4;
    EXPECT_EQ(fly->cursor.GetFrame(), frame);

    std::vector<uint32_t> black(20 * 20, 0xFF000000u);
    MemoryImage target;
    target.SetBits(black.data(), 20, 20, true);
    Graphics g(&target);
    manager.DrawFlyObjects(&g);
    // Centred at the position plus the offset: (9.5, 10.5).
    const uint32_t middle = target.GetBits()[10 * 20 + 9];
    for (int shift : {0, 8, 16}) EXPECT_NEAR(double(middle >> shift & 0xFF), double(colours[frame] >> shift & 0xFF), 4.0);
    EXPECT_EQ(target.GetBits()[10 * 20 + 2], 0xFF000000u);
    EXPECT_EQ(target.GetBits()[3 * 20 + 9], 0xFF000000u);
    star.image = nullptr;  // the strip belongs to the test, not the image cache
    ResetGameRandom();
}

}  // namespace
