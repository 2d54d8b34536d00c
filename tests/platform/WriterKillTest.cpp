// Writers killed at random moments: the settings store and a file writer run in a child
// process that is killed with SIGKILL after a random time, over and over. After every kill
// each file is whole (the old one or the new one); after the next start no temporary is left.
#include "platform/ReplaceFile.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsStore.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A file that tells whether it is whole: its length and a fill byte in front, then the fill.
std::string CheckedContents(uint32_t round) {
    const size_t length = 20000 + (round * 7919) % 200000;
    const char fill = static_cast<char>('a' + round % 26);
    return std::to_string(length) + " " + fill + "\n" + std::string(length, fill);
}

bool IsWhole(const std::string& text) {
    std::istringstream head(text);
    size_t length = 0;
    char fill = 0;
    if (!(head >> length >> fill)) return false;
    const size_t body = text.find('\n');
    return body != std::string::npos && text.size() - body - 1 == length &&
           text.find_first_not_of(fill, body + 1) == std::string::npos;
}

[[noreturn]] void WriteForEver(const std::string& folder) {
    platform::SettingsStore store("Game", folder);
    std::vector<uint8_t> padding(8192, 0x5A);
    for (uint32_t round = 1;; ++round) {
        store.Write("", "Padding" + std::to_string(round % 8), platform::kSettingBinary, padding.data(),
                    static_cast<uint32_t>(padding.size()));
        store.Write("Sub", "Counter", platform::kSettingNumber32, &round, 4);
        const std::string contents = CheckedContents(round);
        platform::ReplaceFileContents(folder + "/image.png", contents.data(), contents.size());
    }
}

size_t TemporaryCount(const fs::path& folder) {
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        int64_t pid = 0;
        if (platform::ParseTemporaryName(entry.path().filename().string(), pid)) ++count;
    }
    return count;
}

TEST(WriterKill, KilledWritersLeaveWholeFilesAndTheNextStartLeavesNoTemporaries) {
    testing_support::TempDir dir;
    const std::string folder = dir.Str() + "/config";
    fs::create_directories(folder);
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    size_t leftBehind = 0;
    for (int kill = 0; kill < 40; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) WriteForEver(folder);
        usleep(static_cast<useconds_t>(5000 + delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        if (fs::exists(folder + "/game.settings")) {
            std::vector<platform::SettingValue> values;
            ASSERT_TRUE(platform::ParseSettingsFile(ReadAll(folder + "/game.settings"), values)) << "after kill " << kill;
        }
        if (fs::exists(folder + "/image.png")) {
            ASSERT_TRUE(IsWhole(ReadAll(folder + "/image.png"))) << "after kill " << kill;
        }
        leftBehind += TemporaryCount(folder);
    }

    // The next start: the store's first use, and the start-up sweep of the program's folders.
    const pid_t next = fork();
    ASSERT_GE(next, 0);
    if (next == 0) {
        platform::SettingsStore store("Game", folder);
        uint32_t type = 0, counter = 0, size = 4;
        // The counter may not have been written yet; a damaged file would be set aside, and
        // the listing below finds that.
        const platform::SettingsResult read = store.Read("Sub", "Counter", type, &counter, size);
        platform::RemoveStaleTemporaries(folder);
        _exit(read == platform::SettingsResult::Ok || read == platform::SettingsResult::NotFound ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(next, &status, 0), next);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(TemporaryCount(folder), 0u) << leftBehind << " temporaries seen after the kills";
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "game.settings" || name == "image.png") << name;
    }
}

}  // namespace
