#include "shell/app/GameMain.h"

#include <string>

#include "files/PakInterface.h"
#include "framework/CrashReporter.h"
#include "shell/app/GameApp.h"

int GameMain(int argc, char** argv) {
    InstallCrashHandler();
    // The process-wide archive interface, on which the application mounts main.pak, is linked
    // only into programs that refer to it.
    [[maybe_unused]] volatile auto mount = &MountPakArchive;
    std::string arguments;
    for (int i = 1; i < argc; ++i) {
        if (!arguments.empty()) arguments += ' ';
        arguments += argv[i];
    }
    VornAppBase::SetProcessCommandLine(arguments);

    auto* app = new GameApp();
    app->Init();
    app->Start();
    // A start that could not read the game's data ends with an error.
    const int exitCode = app->ExitCode();
    delete app;
    RestoreCrashHandler();
    return exitCode;
}
