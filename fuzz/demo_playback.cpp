// Plays arbitrary bytes as a demo file inside the application: the file is read as -play
// reads it, then the main loop runs on a manual clock with the replay feeding the widgets,
// the loading hand-over and the settings. Every run must end by itself (the recording's
// close, the program's own end, or a damaged file's message) or still take a close request.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "framework/VornAppBase.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "platform/WindowMessages.h"

namespace {

// Where the file and the settings live for the whole run.
const std::string& Folder() {
    static const std::string folder = [] {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("vorn-fuzz-demo-playback-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return folder;
}

class ReplayApp : public VornAppBase {
public:
    ReplayApp() : clock(1000) {
        SetClock(&clock);
        mRegistryKey = "VornFuzz";
        mProductVersion = "fuzz";  // the version the seeds are written for
        SetSettingsStore(std::make_unique<platform::SettingsStore>("VornFuzz", Folder()));
        CreateMainWindow();  // no event system: a display without a window
        screen.Resize(0, 0, mWidth, mHeight);
        mWidgetManager->AddWidget(&screen);
        mWidgetManager->SetFocus(&screen);
    }
    ~ReplayApp() override {
        mWidgetManager->RemoveWidget(&screen);
        Shutdown();
        SetClock(nullptr);
    }

    platform::ManualClock clock;
    Widget screen;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        platform::SetDebugOutputHook([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    const std::string path = Folder() + "/play.dmo";
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    platform::ScriptedMessageBoxes boxes;
    platform::ScopedMessageBoxBackend scoped(boxes);
    ReplayApp app;
    app.mPlayingDemo = true;
    app.mDemoFileName = path;
    std::string error;
    if (!app.ReadDemoFile(error)) return 0;
    app.ReadDemoDisplayMode();
    app.StartLoadingThread();
    int steps = 0;
    for (; steps < 20000 && !app.mShutdown; ++steps) app.RunLoopStep();
    if (!app.mShutdown) {
        // Whatever the file holds, the loop still pumps messages: a close request ends it.
        platform::WindowMessage close;
        close.message = platform::WM_CLOSE;
        app.AppWindowProc(close);
        for (int i = 0; i < 1000 && !app.mShutdown; ++i) app.RunLoopStep();
        if (!app.mShutdown) __builtin_trap();
    }
    return 0;
}
