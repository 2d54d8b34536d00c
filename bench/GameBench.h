#pragma once
// What the benchmarks that run the whole game application share: a scratch folder for the
// player's files, the resident memory of the process, and the game built headless at
// 1024 x 768 on the built data up to its first frame. Each bench_*.cpp is its own program, so
// these are inline.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "files/PakInterface.h"
#include "framework/AppAudioBackends.h"
#include "framework/audio/MusicInterface.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/MessageBox.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "platform/Thread.h"
#include "shell/app/GameApp.h"

namespace bench {

using WallClock = std::chrono::steady_clock;

inline double Ms(WallClock::time_point a, WallClock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Resident memory of this process in KiB.
inline long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// A temporary folder that holds the player's files and settings of the run (the per-user data
// and cache folders point there), removed at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const char* program) {
        std::string pattern = std::string("/tmp/vorn_") + program + "XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr, "%s: no scratch folder\n", program);
            std::exit(1);
        }
        mPath = pattern;
        setenv("XDG_DATA_HOME", mPath.c_str(), 1);
        setenv("XDG_CACHE_HOME", mPath.c_str(), 1);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

// Quiet debug output (VORN_BENCH_DEBUG=1 shows it), and the archive reader linked in (the
// game mounts main.pak by name).
inline void PrepareGameBench() {
    [[maybe_unused]] volatile auto mount = &MountPakArchive;
    platform::SetDebugOutputHook([](const std::string& text) {
        if (std::getenv("VORN_BENCH_DEBUG") != nullptr) std::fputs(text.c_str(), stderr);
    });
}

// Every message box the game asks for while it lives (a missing picture, a broken file), kept
// instead of shown, from either thread; Print lists them. A clean run shows none.
class MessageBoxLog final : public platform::MessageBoxBackend {
public:
    MessageBoxLog() : mScope(*this) {}
    int32_t Show(const platform::MessageBoxRequest& request) override {
        std::lock_guard<std::mutex> guard(mLock);
        std::string text = request.text;
        for (char& c : text)
            if (c == '\n') c = ' ';
        mTexts.push_back(request.caption + ": " + text);
        return platform::MessageBoxButtons(request.flags).front();
    }
    void Print() {
        std::lock_guard<std::mutex> guard(mLock);
        std::printf("message boxes the game asked for: %zu\n", mTexts.size());
        for (const std::string& text : mTexts) std::printf("  %s\n", text.c_str());
    }

private:
    std::mutex mLock;
    std::vector<std::string> mTexts;
    platform::ScopedMessageBoxBackend mScope;
};

// The game application on the built data with the manual clock, its window, sounds and music,
// initialised and in its main loop with the splash's first frame drawn; the start-up load not
// yet begun. Exits the program when the game cannot start.
// lap, when given, is called after each step with its name.
inline std::unique_ptr<GameApp> StartGame(platform::ManualClock& clock, const std::string& scratch,
                                          const char* program,
                                          const std::function<void(const char*)>& lap = {}) {
    auto step = [&](const char* name) {
        if (lap) lap(name);
    };
    auto app = std::make_unique<GameApp>(VORN_GAME_DIR);
    if (!app->StartupError().empty()) {
        std::fprintf(stderr, "%s: %s\n", program, app->StartupError().c_str());
        std::exit(1);
    }
    app->SetClock(&clock);
    app->SetSettingsStore(std::make_unique<platform::SettingsStore>("VornBench", scratch + "/settings"));
    app->SetPlayerFolder(scratch);
    app->mMainThreadId = platform::CurrentThreadId();
    step("game object (manifest, texts, data)");
    app->CreateMainWindow();
    step("window and display");
    app->mSoundManager = CreateAppSoundManager(app->mProductName);
    app->mMusicInterface = new audio::MusicInterface();
    step("sound and music devices");
    app->InitGame();
    step("game set-up (fonts, splash)");
    app->mInMainLoop = true;
    app->RunLoopStep();
    step("first loop step");
    return app;
}

// Waits for the loading thread of the running load, if one runs.
inline void WaitForLoadingThread(GameApp& app) {
    while (app.mLoadingThreadStarted && !app.mLoadingThreadDone)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace bench
