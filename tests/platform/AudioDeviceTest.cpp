#include "platform/AudioDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "devices/mixer/AudioMixer.h"
#include "tests/support/TempDir.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

// SDL's disk driver writes what the device plays into a file: the sound must be in it.
TEST(AudioDevice, DiskDriverFileHoldsTheSoundPlayed) {
    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "out.raw").string();
    auto pcm = std::make_shared<platform::AudioPcm>();
    pcm->channels = 1;
    pcm->rate = 44100;
    pcm->bits = 16;
    const int16_t pattern[] = {1000, -2000, 3000, -4000, 5000, 6000, -7000, 8000};
    for (int i = 0; i < 512; ++i)
        for (int16_t s : pattern) {
            pcm->bytes.push_back(uint8_t(uint16_t(s) & 0xFF));
            pcm->bytes.push_back(uint8_t(uint16_t(s) >> 8));
        }
    // SDL runs in a child process: libdbus, which SDL connects at start-up, keeps memory
    // that only its own shut-down frees, and the child leaves without a leak check.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
        platform::AudioMixer mixer;
        auto voice = mixer.CreateVoice(pcm);
        voice->SetPan(10000);  // right only: the left samples stay 0
        auto device = platform::AudioDevice::Open(mixer);
        if (!device) _exit(77);
        // On a loaded machine the driver may write much silence before the voice starts:
        // wait for 64 KiB written after it started.
        auto written = [&] {
            std::error_code ec;
            const auto size = std::filesystem::file_size(path, ec);
            return ec ? std::uintmax_t{0} : size;
        };
        const std::uintmax_t before = written();
        voice->Play(true);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (written() > before + 64 * 1024) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        device.reset();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "SDL's disk audio driver is not available";
    ASSERT_EQ(WEXITSTATUS(status), 0);

    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 64u * 1024);
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    // Find the pattern on the right channel with silence on the left.
    bool found = false;
    for (size_t f = 0; f + 8 < samples.size() / 2 && !found; ++f) {
        bool match = true;
        for (int k = 0; k < 8 && match; ++k)
            match = samples[(f + k) * 2] == 0 && samples[(f + k) * 2 + 1] == pattern[k];
        found = match;
    }
    EXPECT_TRUE(found);
}

}  // namespace
