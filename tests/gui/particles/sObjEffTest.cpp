// Effect objects: shared effects by name, their lifetime against the pool, starts and repeats.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gui/objects/sObjEff.h"
#include "gui/particles/CEmmiterEffect.h"
#include "gui/particles/CEmmiterPool.h"
#include "gui/particles/EffectCache.h"
#include "tests/gui/objects/ObjectTestSupport.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"

using namespace gui_objects_test;
using testing_support::ScopedWorkingFolder;
using testing_support::TempDir;

namespace {

// Runs effect objects against the global pool and a real effect file in a temporary folder,
// because the objects find their effect by name and share it through a cache. The one record
// spawns 3 particles a tick, and emitter and particles last 10 seconds, so nothing ends on its own
// during a test and counts can be worked out from the ticks.
class EffectObjectTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        gEmmiterPool.Create(4000, 300);
        AddPicture("spark", 4, 4);
        CEmmiterRecord r;
        r.rate = 300;
        r.emitterLife = 10.0f;
        r.particleLife = 10.0f;
        r.imageName = "data\\effect\\spark.png";
        const std::vector<uint8_t> bytes = WriteEffectFile({r});
        dir.WriteFile("data/effect/sparks.eff", std::string(bytes.begin(), bytes.end()));
    }
    void TearDown() override {
        ObjectTest::TearDown();
        ClearEffectCache();
        // Last, because effects that end while the cache is cleared still take their emitters and
        // particles out of the pool.
        gEmmiterPool.Release();
    }
    // Declared before the working folder, which needs its path. Destruction runs the other way, so
    // the process leaves the folder before it goes.
    TempDir dir;
    ScopedWorkingFolder cwd{dir.Str()};
};

TEST_F(EffectObjectTest, ObjectsOfOneNameShareOneLoadUntilTheLastLetsGo) {
    sObjEff& creator = Make<sObjEff>("effA", Box(0, 0, 10, 10), {{"_keyEff", "sparks"}, {"_iStarted", "1"}});
    // The file is read once: the second object finds the effect without it.
    std::filesystem::remove(dir.Str() + "/data/effect/sparks.eff");
    sObjEff& borrower = Make<sObjEff>("effB", Box(0, 0, 10, 10), {{"_keyEff", "sparks"}});
    EXPECT_FALSE(creator.IsBorrowed());
    // Tells that another object loaded the effect, not that this one has no hold on it, as the
    // releases below show.
    EXPECT_TRUE(borrower.IsBorrowed());
    ASSERT_NE(creator.GetEffect(), nullptr);
    EXPECT_EQ(creator.GetEffect(), borrower.GetEffect());
    ASSERT_EQ(creator.GetEffect()->GetRecords().size(), 1u);
    EXPECT_TRUE(IsImageLoaded("spark"));
    EXPECT_TRUE(creator.IsRunning());

    borrower.Start();
    for (int i = 0; i < 5; ++i) gEmmiterPool.Update();
    // An emitter spawns nothing on its first tick and 3 on each later one: 12 for each of the two
    // after five updates.
    EXPECT_EQ(gEmmiterPool.ActiveParticleCount(), 24u);

    // The creator goes first: the borrower's effect, its emitters and particles stay.
    creator.ReleaseImages();
    EXPECT_EQ(EffectCacheSize(), 1u);
    gEmmiterPool.Update();
    EXPECT_EQ(gEmmiterPool.ActiveParticleCount(), 30u);
    EXPECT_EQ(gEmmiterPool.RunningEmitterCount(), 2u);

    // The last holder goes: no particle outlives the effect's records and images.
    borrower.ReleaseImages();
    EXPECT_EQ(EffectCacheSize(), 0u);
    EXPECT_EQ(gEmmiterPool.ActiveParticleCount(), 0u);
    EXPECT_EQ(gEmmiterPool.RunningEmitterCount(), 0u);
    EXPECT_FALSE(IsImageLoaded("spark"));
    // One more tick with the effect gone: the pool must hold nothing that still refers to it.
    gEmmiterPool.Update();
}

// The repeat time of 2 seconds is 200 updates, and the restart comes when the count passes it. The
// pool itself is not updated here, so no emitter ends and the running count equals the number of
// starts.
TEST_F(EffectObjectTest, RepeatRestartsEvery201UpdatesUntilStopped) {
    sObjEff& eff = Make<sObjEff>("eff", Box(0, 0, 10, 10),
                                 {{"_keyEff", "sparks"}, {"_fTimeRepeat", "2"}, {"_iStarted", "1"}});
    EXPECT_EQ(gEmmiterPool.RunningEmitterCount(), 1u);
    for (int i = 0; i < 200; ++i) eff.Update(1);
    EXPECT_EQ(gEmmiterPool.RunningEmitterCount(), 1u);
    eff.Update(1);
    EXPECT_EQ(gEmmiterPool.RunningEmitterCount(), 2u);
    // Ends the repeating, but the emitters already started are left running.
    eff.Stop();
    for (int i = 0; i < 500; ++i) eff.Update(1);
    EXPECT_EQ(gEmmiterPool.RunningEmitterCount(), 2u);
}

TEST_F(EffectObjectTest, FollowingRestartsWhereThePointIsNow) {
    sObjEff& eff = Make<sObjEff>("eff", Box(0, 0, 10, 10), {{"_keyEff", "sparks"}, {"_fTimeRepeat", "0.5"}});
    sPoint target{100, 50};
    // The object keeps the pointer and reads it at each start, so the point must live as long as
    // the object follows it.
    eff.StartFollowing(&target);
    target = {300, 200};
    // Half a second is 50 updates, so the restart comes on the 51st and a second one would need
    // more than these 60.
    for (int i = 0; i < 60; ++i) eff.Update(1);
    // The first tick spawns nothing, the next two do. The first emitter spawns only now, yet at
    // the old place, because its position was fixed when it started.
    gEmmiterPool.Update();
    gEmmiterPool.Update();
    gEmmiterPool.Update();
    // Both starts spawned: the later one at the point's new place.
    bool atOld = false, atNew = false;
    for (const CEmmiterParticle* p = gEmmiterPool.FirstActive(); p != nullptr; p = p->next) {
        atOld = atOld || p->position == Vector2(100, 50);
        atNew = atNew || p->position == Vector2(300, 200);
    }
    EXPECT_TRUE(atOld);
    EXPECT_TRUE(atNew);
}

TEST_F(EffectObjectTest, WithoutAnEffectStartsOnlySetTheFlag) {
    sObjEff& eff = Make<sObjEff>("eff", Box(0, 0, 10, 10), {{"_fTimeRepeat", "1"}});
    eff.Start();
    EXPECT_TRUE(eff.IsRunning());
    EXPECT_EQ(eff.GetEffect(), nullptr);
    // Enough updates for the repeat to come round twice, each time with no effect to start.
    for (int i = 0; i < 300; ++i) eff.Update(1);
    EXPECT_EQ(gEmmiterPool.RunningEmitterCount(), 0u);
    // A missing file gives an effect with no emitters.
    sObjEff& missing = Make<sObjEff>("eff2", Box(0, 0, 10, 10), {{"_keyEff", "nothing_here"}});
    missing.Start();
    // Unlike an object with no name given, this one does get an effect, just an empty one.
    ASSERT_NE(missing.GetEffect(), nullptr);
    EXPECT_TRUE(missing.GetEffect()->GetRecords().empty());
    EXPECT_EQ(gEmmiterPool.RunningEmitterCount(), 0u);
}

}  // namespace
