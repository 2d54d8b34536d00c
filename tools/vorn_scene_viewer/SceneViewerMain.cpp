// The scene viewer: one story scene of the built data played in the real window, for people
// and for the window tests. Each event is written to standard output, one line each.
//   vorn_scene_viewer [-data FOLDER] [-scene N | -file PATH] [-hold UPDATES]... [-speed N]
//                     [-quit] [-nosound]
// -hold stops the scene after that many scene updates until the window is clicked; -speed
// plays N scene updates per update; -quit ends the program when the "Finish" node stops.
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/NumberParse.h"
#include "files/PakInterface.h"
#include "framework/CrashReporter.h"
#include "tools/vorn_scene_viewer/SceneViewerApp.h"

namespace {

void Report(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

int32_t Number(const std::string& text) {
    int32_t value = 0;
    if (!StringToInt(text, value) || value < 0) {
        Report("error: not a count: " + text);
        std::exit(2);
    }
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    InstallCrashHandler();
    // The process-wide archive interface, on which the application mounts main.pak, is linked
    // only into programs that refer to it.
    [[maybe_unused]] volatile auto mount = &MountPakArchive;
    std::string dataFolder = VORN_GAME_DIR;
    SceneViewerOptions options;
    options.scenePath = "data\\slide\\scene0.xml";
    bool noSound = false;
    std::string arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "-data" && hasValue) {
            dataFolder = argv[++i];
        } else if (arg == "-scene" && hasValue) {
            options.scenePath = "data\\slide\\scene" + std::to_string(Number(argv[++i])) + ".xml";
        } else if (arg == "-file" && hasValue) {
            options.scenePath = argv[++i];
        } else if (arg == "-hold" && hasValue) {
            options.holds.insert(Number(argv[++i]));
        } else if (arg == "-speed" && hasValue) {
            options.speed = std::max<int32_t>(1, Number(argv[++i]));
        } else if (arg == "-quit") {
            options.quitAtFinish = true;
        } else if (arg == "-nosound") {
            noSound = true;
        } else {
            if (!arguments.empty()) arguments += ' ';
            arguments += arg;
        }
    }
    VornAppBase::SetProcessCommandLine(arguments);

    auto* app = new SceneViewerApp(dataFolder, options, Report, noSound);
    app->Init();
    app->Start();
    const bool started = app->Started();
    delete app;
    RestoreCrashHandler();
    Report("closed");
    return started ? 0 : 1;
}
