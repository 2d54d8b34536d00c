// Level task files: reading and checking.
#include "game/level/cLevelTask.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "game/level/LevelWords.h"
#include "gui/data/IniRead.h"

namespace {

// value x factor, kept inside int (hostile files may hold any 10-digit number).
int ScaledClamped(int value, int factor) {
    // The 64-bit product cannot overflow: 3000000 * 1000 gives 3000000000, which is then cut to
    // INT_MAX.
    const int64_t product = int64_t(value) * factor;
    return int(std::clamp<int64_t>(product, INT_MIN, INT_MAX));
}

}  // namespace

// A section without a type leaves the goal as it was.
void cTaskGoal::LoadFromIni(const std::string& file, const std::string& section, int goalNumber) {
    const std::string typeWord = IniReadString(file, section, "type");
    if (typeWord.empty()) return;
    type = WordIndex(kGoalTypeWords, typeWord);
    index = IniReadInt(file, section, "index");
    count = IniReadInt(file, section, "count");
    timeMs = ScaledClamped(IniReadInt(file, section, "time"), 1000);
    combo = IniReadInt(file, section, "combo");
    group = WordIndex(kGroupWords, IniReadString(file, section, "group"));
    emotion = WordIndex(kEmotionWords, IniReadString(file, section, "emotion"));
    order = IniReadString(file, section, "order");
    // A named order takes precedence over the index read above.
    if (!order.empty()) index = WordIndex(kWishKindWords, order);
    number = goalNumber;
    BuildText();
}

void cLevelTask::LoadFromIni(const std::string& file) {
    const std::string m = "main";
    const int minutes = IniReadInt(file, m, "time");
    // The file holds minutes, so 3 becomes 180000 ms; a 0 gives a level of one second.
    timeMs = minutes == 0 ? 1000 : ScaledClamped(minutes, 60000);
    startNum = IniReadInt(file, m, "start_num");
    respawnBase = IniReadInt(file, m, "respawn_base");
    respawnDelta = IniReadInt(file, m, "respawn_delta");
    respawnBase1 = IniReadInt(file, m, "respawn_base1");
    respawnDelta1 = IniReadInt(file, m, "respawn_delta1");
    respawnCount = IniReadInt(file, m, "respawn_count");
    respawnCount1 = IniReadInt(file, m, "respawn_count1");
    for (int i = 0; i < 4; ++i) kinds[i] = IniReadString(file, m, "c" + std::to_string(i));
    pairPercent = IniReadInt(file, m, "pair");
    similarPairPercent = IniReadInt(file, m, "simular_pair");
    queueLimit = IniReadInt(file, m, "queue");
    rapidBase = IniReadInt(file, m, "rapid_base");
    rapidDelta = IniReadInt(file, m, "rapid_delta");
    startIndex = IniReadInt(file, m, "start_index");
    cap0 = IniReadInt(file, m, "cap0");
    cap1 = IniReadInt(file, m, "cap1");
    // cap1 defaults to one and a half times cap0, so 500 gives 750; the 64-bit arithmetic keeps
    // the multiplication by 3 from overflowing.
    if (cap1 == 0) cap1 = int(int64_t(cap0) * 3 / 2 > INT_MAX ? INT_MAX : int64_t(cap0) * 3 / 2);

    goals.clear();
    // Sections must be numbered without gaps: with task0, task1 and task3 the reading stops after
    // two goals. Sections from number kMaxTaskGoals on are not read.
    for (int n = 0; n < kMaxTaskGoals; ++n) {
        const std::string section = "task" + std::to_string(n);
        if (IniReadString(file, section, "type").empty()) break;
        goals.emplace_back();
        goals.back().LoadFromIni(file, section, n);
    }
    buyList.clear();
    // The first number without a name ends the list; the loop has no other limit.
    for (int k = 0;; ++k) {
        const int level = IniReadInt(file, "buy", std::to_string(k) + "level");
        const std::string name = IniReadString(file, "buy", std::to_string(k) + "name");
        if (name.empty()) break;
        buyList.emplace_back(name, level);
    }
}

std::string LevelTaskPath(int episode, int level) {
    char path[64];
    // Episode 1, level 5 gives DATA\MAPS\task-1-05.ini.
    std::snprintf(path, sizeof path, "DATA\\MAPS\\task-%d-%02d.ini", episode, level);
    return path;
}

// Gives -1 for anything outside the 4 x 10 grid; episode 2, level 7 gives 27.
int LevelTaskIndex(int episode, int level) {
    if (episode < 0 || episode >= 4 || level < 0 || level >= 10) return -1;
    return episode * 10 + level;
}

void LoadLevelTasks(std::vector<cLevelTask>& tasks) {
    // kLevelTaskCount has to cover the indices 0 to 39 written below, since operator[] does not
    // check them.
    tasks.assign(kLevelTaskCount, cLevelTask());
    for (int e = 0; e < 4; ++e)
        for (int l = 0; l < 10; ++l) tasks[size_t(e * 10 + l)].LoadFromIni(LevelTaskPath(e, l));
}

std::vector<std::string> SelectLevelCustomerTypes(const cLevelTask& task) {
    std::vector<std::string_view> candidates(kCustomerKindWords.begin(), kCustomerKindWords.end());
    std::vector<std::string> kinds;
    for (const std::string& wanted : task.kinds) {
        const auto it = std::find(candidates.begin(), candidates.end(), wanted);
        if (it == candidates.end()) continue;
        kinds.emplace_back(*it);
        // A kind is removed once taken, so naming it twice in c0..c3 gives one entry. Unknown
        // words are skipped and the result keeps the order of the task.
        candidates.erase(it);
    }
    return kinds;
}

// Reports the first problem only. A task without a usable kind has to be stopped here because
// cLevelArrivals::Init() draws from the number of kinds and needs at least one.
std::string CheckLevelTask(const cLevelTask& task) {
    if (SelectLevelCustomerTypes(task).empty()) return "the task names no known customer kind (c0..c3)";
    if (task.goals.empty()) return "the task has no goal";
    return {};
}
