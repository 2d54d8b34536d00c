// Tutorial step file on arbitrary bytes, read through the INI reader: every value stays inside
// what the tutorial expects, and the step can be shown.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/tutorial/cTutorial.h"
#include "game/tutorial/cTutorialStep.h"
#include "gui/data/IniFile.h"
#include "gui/data/ProfileRecords.h"
#include "gui/data/ProfileStore.h"

namespace {

struct TempFile {
    std::string path;
    TempFile() {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        path = std::string(base) + "/vorn-fuzz-tutorial-" + std::to_string(getpid()) + ".ini";
    }
    ~TempFile() { std::remove(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TempFile file;
    static sProfile profile;
    {
        std::ofstream out(file.path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    FreeIniCache();
    cTutorialStep step;
    std::string error;
    if (!ReadTutorialStep(file.path, step, error)) return 0;
    if (step.index < 0 || step.index > kTutorialNoStep) __builtin_trap();
    if (step.autoIndex < 0 || step.autoIndex > kTutorialNoStep) __builtin_trap();
    if (step.points.size() > size_t(kTutorialMaxPoints)) __builtin_trap();
    for (const cTutorialPoint& p : step.points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.dx) || !std::isfinite(p.dy)) __builtin_trap();

    // Shown for a new player and driven by every event, it never touches the reserved byte.
    profile = sProfile();
    profile.tips = 1;
    gCurrentProfile = &profile;
    std::vector<cTutorialStep> steps{step, step};
    Tutorial().SetSteps(std::move(steps));
    for (int32_t code = 0; code <= 33; ++code) {
        Tutorial().FireEvent(code, int32_t(size % 19) - 2, 1, 2);
        Tutorial().Update();
    }
    Tutorial().Close();
    Tutorial().SetSteps({});
    gCurrentProfile = nullptr;
    return 0;
}
