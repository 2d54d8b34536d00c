// Level task file on arbitrary bytes, read through the INI reader: every value stays inside
// what the level expects and the texts build.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/level/LevelGoals.h"
#include "game/level/LevelWords.h"
#include "game/level/cLevelTask.h"
#include "gui/data/IniFile.h"

namespace {

struct TempFile {
    std::string path;
    TempFile() {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        // The process id keeps parallel fuzzers apart. Within one process the path stays the same,
        // and each input replaces the file's contents.
        path = std::string(base) + "/vorn-fuzz-task-" + std::to_string(getpid()) + ".ini";
    }
    ~TempFile() { std::remove(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TempFile file;
    {
        std::ofstream out(file.path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    // Every input reuses the same path, so text cached from the previous run has to be dropped
    // before loading, or this input might never be read.
    FreeIniCache();
    cLevelTask task;
    task.LoadFromIni(file.path);
    if (task.goals.size() > size_t(kMaxTaskGoals)) __builtin_trap();
    // This holds for an empty or unreadable task as well, since no input is exempt from the check.
    if (task.timeMs == 0) __builtin_trap();
    for (const cTaskGoal& goal : task.goals) {
        if (goal.type < 0 || goal.type >= int(kGoalTypeWords.size())) __builtin_trap();
        if (goal.emotion < 0 || goal.emotion > kEmotionHappy) __builtin_trap();
        if (goal.group < 0 || goal.group > 2) __builtin_trap();
        // The index is held to the wish kinds only when the goal names an order; without one, any
        // index is accepted.
        if (!goal.order.empty() && (goal.index < 0 || goal.index >= kWishKindCount)) __builtin_trap();
    }
    if (SelectLevelCustomerTypes(task).size() > 4) __builtin_trap();
    // An empty result means no complaint about the task. Only then is progress built, and it must
    // have exactly one entry per goal: three goals give three entries.
    if (CheckLevelTask(task).empty()) {
        std::vector<cGoalProgress> goals = BuildGoalProgress(task);
        if (goals.size() != task.goals.size()) __builtin_trap();
    }
    return 0;
}
