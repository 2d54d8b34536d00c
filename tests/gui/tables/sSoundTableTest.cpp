/*
 * Loads a small sound ini through the real table and checks which sound plays, and how, against
 * fake services that record each instance. Play looks up a section by name, draws one of its
 * variants if it is a group, and starts the bound sound. A channel instead selects a name first,
 * then holds one looping instance until Stop. The table and the random generator are globals, so
 * SetUp loads and seeds them and TearDown frees the table.
 */
#include "gui/tables/sSoundTable.h"

#include <gtest/gtest.h>

#include <map>

#include "gui/data/IniFile.h"
#include "gui/math/GameRandom.h"
#include "tests/support/FakeGuiServices.h"
#include "tests/support/TempDir.h"

namespace {

class sSoundTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreeIniCache();
        // A fixed seed makes the random draws, and so the counts below, the same on each run.
        gRand.Seed(2024);
        // Slot 0 is a real sound.
        mServices.sounds = {{"SOUND_CAT_HAPPY", 0}, {"SOUND_DOG_HAPPY", 5}, {"SOUND_FOX_HAPPY", 6},
                            {"SOUND_COOK_WORK", 9}};
        // The order of the sections matters: FORWARD links to COOK_WORK before that section
        // appears, while the links of HAPPY_ANY point back to sections already read.
        const std::string path = mDir.WriteFile("sound.ini",
                                                "[CAT_HAPPY]\nvol=0.5\npan=-10\n"
                                                "[DOG_HAPPY]\nvol=0\npan=2.5\n"
                                                "[FOX_HAPPY]\n"
                                                "[NOT_NAMED]\nvol=0.3\n"
                                                "[HAPPY_ANY]\nvol=0.1\npan=50\nlink0=CAT_HAPPY\nlink1=DOG_HAPPY\n"
                                                "link2=FOX_HAPPY\n"
                                                "[FORWARD]\nlink0=COOK_WORK\nlink1=CAT_HAPPY\n"
                                                "[COOK_WORK]\nvol=0.25\n");
        LoadSoundTable(path);
    }
    void TearDown() override {
        FreeSoundTable();
        FreeIniCache();
    }

    testing_support::TempDir mDir;
    FakeGuiServices mServices;
};

TEST_F(sSoundTableTest, PlainSectionsPlayTheirNamedSoundAtTheirVolumeAndPan) {
    struct Case {
        const char* name;
        int32_t soundId;
        double volume;
        int pan;
    };
    // The pan in the file is scaled by 100: -10 becomes -1000 and 2.5 becomes 250.
    const Case cases[] = {
        {"CAT_HAPPY", 0, 0.5, -1000},
        {"DOG_HAPPY", 5, 1.0, 250},  // vol 0 plays at 1.0
        {"FOX_HAPPY", 6, 1.0, 0},    // nothing set
    };
    for (const Case& c : cases) {
        auto* instance = static_cast<FakeSoundInstance*>(gSoundTable->Play(c.name));
        ASSERT_NE(instance, nullptr) << c.name;
        EXPECT_EQ(instance->soundId, c.soundId) << c.name;
        EXPECT_FLOAT_EQ(float(instance->volume), float(c.volume)) << c.name;
        EXPECT_EQ(instance->pan, c.pan) << c.name;
        EXPECT_EQ(instance->plays, 1) << c.name;
        EXPECT_FALSE(instance->looping) << c.name;
        EXPECT_TRUE(instance->autoRelease) << c.name;
    }
}

TEST_F(sSoundTableTest, NothingPlaysForUnknownEmptyOrUnboundNames) {
    // Comparing the seed shows that a lookup that fails leaves the random sequence where it was.
    const uint32_t seed = gRand.seed;
    EXPECT_EQ(gSoundTable->Play(""), nullptr);
    EXPECT_EQ(gSoundTable->Play("cat_happy"), nullptr);  // names are case-sensitive
    EXPECT_EQ(gSoundTable->Play("NOT_NAMED"), nullptr);  // no SOUND_NOT_NAMED in the manifest
    EXPECT_EQ(gSoundTable->Find("NOT_NAMED")->soundId, kNoSound);
    EXPECT_EQ(gRand.seed, seed);  // no variant was drawn
    EXPECT_TRUE(mServices.soundInstances.empty());
}

TEST_F(sSoundTableTest, GroupPicksEachVariantAboutEquallyAtTheVariantsSettings) {
    const sSoundEntry* group = gSoundTable->Find("HAPPY_ANY");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->variants.size(), 3u);
    EXPECT_EQ(group->soundId, kNoSound);
    // The group's own vol=0.1 and pan=50 do not reach the instance: a drawn CAT_HAPPY plays at its
    // own 0.5 and -1000.
    std::map<int32_t, int> counts;
    for (int i = 0; i < 3000; ++i) {
        auto* instance = static_cast<FakeSoundInstance*>(gSoundTable->Play("HAPPY_ANY"));
        ASSERT_NE(instance, nullptr);
        ++counts[instance->soundId];
        if (instance->soundId == 0) {
            EXPECT_EQ(instance->volume, 0.5);
            EXPECT_EQ(instance->pan, -1000);
        }
    }
    ASSERT_EQ(counts.size(), 3u);
    // 3000 draws over three variants average 1000 each. The standard deviation is about 26, so a
    // margin of 150 allows for chance but not for a skewed draw.
    for (const auto& [id, count] : counts) EXPECT_NEAR(count, 1000, 150) << id;
}

TEST_F(sSoundTableTest, LinkToALaterSectionIsAnEmptyVariant) {
    const sSoundEntry* forward = gSoundTable->Find("FORWARD");
    ASSERT_EQ(forward->variants.size(), 2u);
    // Links are resolved while the file is read, so the later section gives a null variant. It
    // keeps its place in the draw, and about half of the 200 plays return null.
    EXPECT_EQ(forward->variants[0], nullptr);
    EXPECT_EQ(forward->variants[1], gSoundTable->Find("CAT_HAPPY"));
    int silent = 0;
    for (int i = 0; i < 200; ++i)
        if (!gSoundTable->Play("FORWARD")) ++silent;
    EXPECT_GT(silent, 50);
    EXPECT_LT(silent, 150);
}

TEST_F(sSoundTableTest, ChannelKeepsOneLoopingInstanceUntilStopped) {
    sSoundChannel channel;
    channel.Select("COOK_WORK");
    ASSERT_NE(channel.variant, nullptr);
    channel.PlayLooped();
    // The second call finds the instance already there and creates no other.
    channel.PlayLooped();
    ASSERT_EQ(mServices.soundInstances.size(), 1u);
    FakeSoundInstance& first = *mServices.soundInstances[0];
    EXPECT_EQ(first.soundId, 9);
    EXPECT_TRUE(first.looping);
    // The channel releases a looping instance itself in Stop, so it must not release itself the
    // way a one-shot sound does.
    EXPECT_FALSE(first.autoRelease);
    channel.Stop();
    EXPECT_TRUE(first.released);
    EXPECT_EQ(channel.instance, nullptr);
    channel.PlayLooped();
    // After Stop the selection is kept, so PlayLooped works without a new Select and makes a
    // second instance.
    EXPECT_EQ(mServices.soundInstances.size(), 2u);
    channel.Stop();

    // An unknown or empty name leaves the channel with nothing to play, and PlayLooped then does
    // nothing.
    sSoundChannel none;
    none.Select("NO_SUCH");
    none.PlayLooped();
    none.Select("");
    none.PlayLooped();
    EXPECT_EQ(none.instance, nullptr);
    EXPECT_EQ(mServices.soundInstances.size(), 2u);
}

TEST_F(sSoundTableTest, WithoutInstancesNothingPlays) {
    // The names still resolve here; only creating the instance fails, and both ways of playing
    // must cope with the null.
    mServices.soundInstancesAvailable = false;
    EXPECT_EQ(gSoundTable->Play("CAT_HAPPY"), nullptr);
    sSoundChannel channel;
    channel.Select("CAT_HAPPY");
    channel.PlayLooped();
    EXPECT_EQ(channel.instance, nullptr);
}

TEST_F(sSoundTableTest, MissingFileGivesAnEmptyTable) {
    // This load replaces the table from SetUp. A missing file still leaves a table object, so
    // callers can use gSoundTable without a null check.
    LoadSoundTable(mDir.Str() + "/none.ini");
    EXPECT_TRUE(gSoundTable->Entries().empty());
    EXPECT_EQ(gSoundTable->Play("CAT_HAPPY"), nullptr);
}

}  // namespace
