// The customer kinds of the built data set: every kind the common prototype list names loads
// with its stand animations in every direction row, the reactions and the things done at the
// table (with legs for each), five portraits, an icon and sounds the sound table knows.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/PakInterface.h"
#include "game/proto/cCustomerProto.h"
#include "game/util/cImageCache.h"
#include "graphics/imagefiles/ImageLib.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/IniFile.h"
#include "gui/data/IniRead.h"
#include "gui/tables/sSoundTable.h"
#include "tests/support/FakeGuiServices.h"
#include "tests/support/PictureFileServices.h"
#include "tests/support/OwnPakInterface.h"
#include "tests/support/ScopedWorkingFolder.h"

#ifdef VORN_GAME_DIR

namespace {

using PictureFiles = PictureFileServices;

// Loads the customer prototypes of the real built data and checks that their pictures, portraits,
// reactions and sounds are complete and consistent. It is compiled only when VORN_GAME_DIR is
// defined, and runs with that folder as the working folder. SetUp mounts the archive and collects
// the customer sections of the common prototype list into paths; both tests then load a
// cCustomerProto from each path. The INI cache, image cache and sound table are shared state, so
// TearDown empties them for the tests that follow.
class BuiltCustomerKinds : public testing::Test {
protected:
    void SetUp() override {
        // A failed mount ends SetUp and skips the test body, but TearDown still runs.
        ASSERT_TRUE((*pak).MountPakArchive("main.pak"));
        // Dropped after mounting, so that the reads below cannot be answered from files another
        // test had cached.
        FreeIniCache();
        cImageCache::Reset();
        std::vector<std::string> sections;
        IniReadSectionNames("data\\maps\\common.prt", sections, 10000);
        for (const std::string& name : sections) {
            if (IniReadString("data\\maps\\common.prt", name, "type") == "customer")
                paths[name] = IniReadString("data\\maps\\common.prt", name, "path");
        }
    }
    void TearDown() override {
        FreeSoundTable();
        cImageCache::ReleaseAll();
        FreeIniCache();
    }

    // Comes before the other members because the archive and data paths are relative to this
    // folder.
    testing_support::ScopedWorkingFolder cwd{VORN_GAME_DIR};
    testing_support::OwnPakInterface pak;
    PictureFiles services;
    std::map<std::string, std::string> paths;  // kind name -> base path
};

TEST_F(BuiltCustomerKinds, EveryKindLoadsWhole) {
    const std::vector<std::string> expected = {"beaver", "bunny", "cat",   "dog",  "fox",
                                               "panda",  "sheep", "squirrel", "turtle"};
    std::vector<std::string> names;
    // The map iterates in name order, so the expected list must be alphabetical. A kind added to
    // or removed from the common list has to be changed there as well.
    for (const auto& [name, path] : paths) names.push_back(name);
    EXPECT_EQ(names, expected);
    // Needed before the loop, which looks up each kind's sounds in gSoundTable.
    LoadSoundTable("data\\sound\\sound.ini");
    ASSERT_NE(gSoundTable, nullptr);

    for (const auto& [name, path] : paths) {
        SCOPED_TRACE(name);
        cCustomerProto proto;
        proto.Load(path, 0.0f, 1.0f);
        EXPECT_GT(proto.speed, 0.0f);
        EXPECT_GE(proto.wantMax, 1);
        EXPECT_GE(proto.timeScale, 1.0f);
        EXPECT_GE(proto.idleCount, 1);
        for (int row = 0; row < kCustomerStayRows; ++row) {
            for (int action = 0; action < kCustomerStayActions; ++action) {
                const cAnimDef& def = proto.stayAnim[row][action];
                // Stops the test instead of going on, since the next lines use the image and
                // divide by the frame count.
                ASSERT_TRUE(cCustomerProto::Exists(&def)) << CustomerActionNames[action] << " row " << row;
                // The frames are stacked in one strip, so its height must divide evenly: 4 frames
                // of 96 make 384, while a height of 390 would leave a remainder of 6.
                EXPECT_EQ(def.image->GetHeight() % def.frames, 0);
                EXPECT_EQ(def.CellHeight(), 96);
                EXPECT_GT(def.duration, 0);
            }
        }
        // These actions are required. The loop after this one passes over pictures that do not
        // exist, so a missing one would go unnoticed without this list.
        for (int action : {kCustomerIdle0, kCustomerGood, kCustomerEvil, kCustomerVeryGood, kCustomerVeryEvil,
                           kCustomerEat, kCustomerDrink, kCustomerCall, kCustomerMenu, kCustomerIceCreemIn,
                           kCustomerIceCreem, kCustomerPhoneIn, kCustomerPhone, kCustomerNotebook, kCustomerBook}) {
            EXPECT_TRUE(proto.HasAnim(action, 4)) << CustomerActionNames[action];
        }
        // Every seated picture has its legs; strips are whole numbers of cells.
        for (int action = kCustomerIdle0; action < kCustomerStayActions + kCustomerBodyActions; ++action) {
            const cAnimDef* body = proto.GetAnimDef(action, 0);
            if (!cCustomerProto::Exists(body)) continue;
            EXPECT_EQ(body->image->GetHeight() % body->frames, 0) << CustomerActionNames[action];
            EXPECT_EQ(body->CellHeight(), 96) << CustomerActionNames[action];
            EXPECT_TRUE(cCustomerProto::Exists(proto.GetFootAnimDef(action))) << CustomerActionNames[action];
        }
        for (int i = 0; i < kCustomerPortraits; ++i) {
            // Must be fatal, because the portrait is used on the next line.
            ASSERT_NE(proto.portrait[i], nullptr) << i;
            EXPECT_EQ(proto.portrait[i]->GetCellWidth(), 128);
        }
        EXPECT_NE(proto.icon, nullptr);
        for (const auto& row : proto.react) {
            // A liking is a grade from 0 to 4, both ends included.
            for (int32_t liking : row) {
                EXPECT_GE(liking, 0);
                EXPECT_LE(liking, 4);
            }
        }
        EXPECT_NE(gSoundTable->Find(proto.soundHappy), nullptr) << proto.soundHappy;
        EXPECT_NE(gSoundTable->Find(proto.soundAngry), nullptr) << proto.soundAngry;
        // Gives the images back before the next kind loads; the check for an empty image cache
        // after the loop relies on it.
        proto.Unload();
    }
    // The text after the check is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(services.messages.empty()) << services.messages.front().text;
    EXPECT_EQ(cImageCache::EntryCount(), 0u);
}

// A pair of two kinds needs a dish both like: in every episode each kind shares one with some
// other kind, and not every two kinds do.
TEST_F(BuiltCustomerKinds, KindsShareSomeFavouritesButNotAll) {
    // The kinds stay loaded together, since each is compared with all the others.
    std::vector<std::unique_ptr<cCustomerProto>> kinds;
    for (const auto& [name, path] : paths) {
        kinds.push_back(std::make_unique<cCustomerProto>());
        kinds.back()->Load(path, 0.0f, 1.0f);
    }
    for (int episode = 0; episode < kCustomerEpisodes; ++episode) {
        // Both counters take ordered pairs, so two kinds count twice, once from each side: nine
        // kinds give 9 x 8 = 72. The ratio is unaffected, because sharing is checked to be the
        // same in both directions.
        int pairsSharing = 0, pairs = 0;
        for (size_t a = 0; a < kinds.size(); ++a) {
            bool sharesWithSome = false;
            for (size_t b = 0; b < kinds.size(); ++b) {
                if (a == b) continue;
                const bool shares = kinds[a]->SharesFavouriteDish(episode, *kinds[b]);
                EXPECT_EQ(shares, kinds[b]->SharesFavouriteDish(episode, *kinds[a]));
                sharesWithSome |= shares;
                pairs += 1;
                pairsSharing += shares ? 1 : 0;
            }
            EXPECT_TRUE(sharesWithSome) << "kind " << a << " episode " << episode;
        }
        // The upper limit only: at least one pair must share nothing. The lower limit is the check
        // above, that each kind shares a dish with some other.
        EXPECT_LT(pairsSharing, pairs) << "episode " << episode;
    }
}

}  // namespace

#endif
