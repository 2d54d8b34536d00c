// The effect files of the built data set: each loads with its pictures from the image table,
// and together they use every spawn shape and every particle flag.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "files/PakInterface.h"
#include "gui/data/GameFile.h"
#include "gui/layout/LayoutFile.h"
#include "gui/particles/CEmmiterEffect.h"
#include "gui/particles/CEmmiterPool.h"
#include "gui/tables/ImageTable.h"
#include "tests/support/FakeGuiServices.h"
#include "tests/support/OwnPakInterface.h"
#include "tests/support/ScopedWorkingFolder.h"

#ifdef VORN_GAME_DIR

namespace {

// Answers every image request with a blank 16 by 16 picture and notes the path, so no picture file
// has to be decoded. A null image in the test then points to a name the image table could not
// resolve. The class keeps no pointer to the image, which leaves it to the caller.
class PictureLoader : public FakeGuiServices {
public:
    MemoryImage* LoadImage(const std::string& path) override {
        auto* image = new MemoryImage();
        image->Create(16, 16);
        loadedPaths.push_back(path);
        return image;
    }
};

TEST(BuiltEffects, EveryEffectLoadsAndTogetherTheyUseEveryShapeAndFlag) {
    PictureLoader services;
    // The folder has to be set before the archive is mounted, since main.pak is named without a
    // path, and the archive before the data container is opened.
    testing_support::ScopedWorkingFolder cwd{VORN_GAME_DIR};
    testing_support::OwnPakInterface pak;  // the archive goes with the test
    ASSERT_TRUE((*pak).MountPakArchive("main.pak"));
    ASSERT_TRUE(OpenDataContainer()) << LastLayoutError();
    const std::vector<std::string> names = FindDataFiles("data\\effect\\*.eff");
    ASSERT_FALSE(names.empty());
    std::set<int32_t> kinds;
    uint32_t flags = 0;
    CEmmiterPool pool;
    pool.Create(4000, 300);
    for (const std::string& name : names) {
        // Made anew for each file and destroyed at the end of the pass, which also takes its
        // emitters and particles out of the shared pool. The count checked below therefore belongs
        // to this file alone.
        CEmmiterEffect effect(&pool);
        ASSERT_TRUE(effect.LoadEffectFile("data\\effect\\" + name)) << name;
        // Records and images run in parallel: image i belongs to record i.
        for (size_t i = 0; i < effect.GetRecords().size(); ++i) {
            const CEmmiterRecord& r = effect.GetRecords()[i];
            kinds.insert(r.positionShape.kind);
            kinds.insert(r.velocityShape.kind);
            flags |= r.flags;
            if (!r.imageName.empty()) {
                EXPECT_NE(effect.GetImages()[i], nullptr) << name << " " << r.imageName;
            }
        }
        effect.Start({512, 384});
        // A hundred ticks are one second of effect time.
        for (int tick = 0; tick < 100; ++tick) pool.Update();
        EXPECT_GT(pool.ActiveParticleCount(), 0u) << name;
    }
    // An exact comparison, so a kind outside 0 to 5 in a file fails as well as an unused one.
    EXPECT_EQ(kinds, (std::set<int32_t>{0, 1, 2, 3, 4, 5}));
    const uint32_t every = kParticleRotate | kParticleScale | kParticleAdditive | kParticleToCentre | kParticleFromCentre;
    // Bits other than these five may be set without failing the test.
    EXPECT_EQ(flags & every, every);
    FreeLayoutData();
    ClearImageTable();
}

}  // namespace

#endif
