// The restaurant viewer: one episode's restaurant from the built data, drawn and updated in
// the real window. Reports the number of objects, probe points with the colours expected
// there, and "ready" once the first frame can be drawn.
//   vorn_world_view [-data FOLDER] [-episode N] [-nosound]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/PakInterface.h"
#include "framework/CrashReporter.h"
#include "tools/vorn_world_view/WorldViewApp.h"

namespace {

void Report(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    InstallCrashHandler();
    [[maybe_unused]] volatile auto mount = &MountPakArchive;
    std::string dataFolder = VORN_GAME_DIR;
    int episode = 0;
    std::string arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-data" && i + 1 < argc) {
            dataFolder = argv[++i];
            continue;
        }
        if (arg == "-episode" && i + 1 < argc) {
            episode = std::atoi(argv[++i]);
            if (episode < 0 || episode > 3) episode = 0;
            continue;
        }
        if (!arguments.empty()) arguments += ' ';
        arguments += arg;
    }
    VornAppBase::SetProcessCommandLine(arguments);
    auto* app = new WorldViewApp(dataFolder, episode, Report);
    app->Init();
    app->Start();
    delete app;
    RestoreCrashHandler();
    Report("closed");
    return 0;
}
