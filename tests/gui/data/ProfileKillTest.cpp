// A process saving profiles in a loop is killed at random moments; the file must always read
// as one whole saved state, never a mix or a torn file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "gui/data/ProfileStore.h"
#include "tests/support/TempDir.h"

namespace {

// Every profile holds the same step number in its money and its total score.
void SetStep(int32_t step) {
    for (sProfile& profile : gProfiles) {
        profile.money = step;
        profile.totalScore = uint32_t(step);
        profile.SetLevelScore(3, 9, step);
    }
}

TEST(ProfileKillTest, KilledSaverLeavesTheOldOrTheNewWholeFile) {
    ResetProfileStore();
    testing_support::TempDir dir;
    const std::string path = dir.Str() + "/profile.dat";
    LoadProfiles(path);
    for (const char16_t* name : {u"first", u"second", u"third"}) ASSERT_TRUE(CreateProfile(name));
    SetStep(0);
    ASSERT_TRUE(SaveProfiles());

    std::mt19937 random(12345);
    int32_t lastStep = 0;
    for (int trial = 0; trial < 25; ++trial) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int32_t step = lastStep + 1;; ++step) {
                SetStep(step);
                SaveProfiles();
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        ASSERT_TRUE(LoadProfiles(path)) << "trial " << trial;
        ASSERT_EQ(gProfiles.size(), 3u) << "trial " << trial;
        const int32_t step = gProfiles.front().money;
        for (const sProfile& profile : gProfiles) {
            EXPECT_EQ(profile.money, step) << "trial " << trial;
            EXPECT_EQ(profile.totalScore, uint32_t(step)) << "trial " << trial;
            EXPECT_EQ(profile.GetLevelScore(3, 9), step) << "trial " << trial;
        }
        EXPECT_GE(step, lastStep) << "trial " << trial;
        ASSERT_NE(gCurrentProfile, nullptr);
        EXPECT_EQ(NameOf(gCurrentProfile->name), u"third");
        lastStep = step;
    }
    ResetProfileStore();
}

}  // namespace
