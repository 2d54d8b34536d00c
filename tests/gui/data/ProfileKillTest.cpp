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

using Clock = std::chrono::steady_clock;

// Every profile holds the same step number in its money, its total and a level score.
void SetStep(int32_t step) {
    for (sProfile& profile : gProfiles) {
        profile.money = step;
        profile.totalScore = uint32_t(step);
        profile.SetLevelScore(3, 9, step);
    }
}

// The step the file holds, or -1 when it does not read as a whole saved state.
int32_t StepOnDisk(const std::string& path) {
    if (!LoadProfiles(path) || gProfiles.size() != 3) return -1;
    const int32_t step = gProfiles.front().money;
    for (const sProfile& profile : gProfiles)
        if (profile.money != step || profile.totalScore != uint32_t(step) || profile.GetLevelScore(3, 9) != step)
            return -1;
    if (!gCurrentProfile || NameOf(gCurrentProfile->name) != u"third") return -1;
    return step;
}

TEST(ProfileKillTest, KilledSaverLeavesTheOldOrTheNewWholeFile) {
    ResetProfileStore();
    testing_support::TempDir dir;
    const std::string path = dir.Str() + "/profile.dat";
    LoadProfiles(path);
    for (const char16_t* name : {u"first", u"second", u"third"}) ASSERT_TRUE(CreateProfile(name));
    SetStep(0);
    // How long one save takes here: the kills fall within a few saves' time.
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(SaveProfiles());
    const auto saveTime = std::max<int64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count(), 50);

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
        // Once the child is saving, let it go on for a random part of a few saves.
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < deadline) {
            const int32_t seen = StepOnDisk(path);
            if (seen > lastStep) break;
            std::this_thread::sleep_for(std::chrono::microseconds(saveTime / 4));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(int64_t(random() % uint32_t(3 * saveTime))));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        const int32_t step = StepOnDisk(path);
        ASSERT_GT(step, lastStep) << "trial " << trial << ": the file is torn or the saver never saved";
        lastStep = step;
    }
    ResetProfileStore();
}

}  // namespace
