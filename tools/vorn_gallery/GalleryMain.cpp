// The gallery: the game's data shown as one screen with one GUI object of every kind and a
// dialog with two buttons, in the real window. Every event the objects report is written to
// standard output, one line each, with the objects' corners and probe points at start-up.
//   vorn_gallery [-data FOLDER] [-nosound]
#include <cstdio>
#include <string>

#include "framework/CrashReporter.h"
#include "files/PakInterface.h"
#include "tools/vorn_gallery/GalleryApp.h"

namespace {

void Report(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    InstallCrashHandler();
    // The process-wide archive interface, on which the application mounts main.pak, is linked
    // only into programs that refer to it.
    [[maybe_unused]] volatile auto mount = &MountPakArchive;
    std::string dataFolder = VORN_GAME_DIR;
    std::string arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-data" && i + 1 < argc) {
            dataFolder = argv[++i];
            continue;
        }
        if (!arguments.empty()) arguments += ' ';
        arguments += arg;
    }
    VornAppBase::SetProcessCommandLine(arguments);

    auto* app = new GalleryApp(dataFolder, Report);
    app->Init();
    const bool ready = app->DataReady();
    app->Start();
    delete app;
    RestoreCrashHandler();
    Report("closed");
    return ready ? 0 : 1;
}
