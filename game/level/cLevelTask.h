#pragma once
// A level's definition, read from its task file "DATA\MAPS\task-<episode>-<level>.ini": time,
// customer arrivals, score damping, customer kinds, up to three goals and the upgrades the shop
// recommends. Thread rule: read at start-up (on the loading thread), then read-only; the goal
// texts are rebuilt only while no screen uses them.
#include <string>
#include <utility>
#include <vector>

class Graphics;

inline constexpr int kLevelTaskCount = 40;
inline constexpr int kMaxTaskGoals = 3;

// One goal of a task ([task0] .. [task2]).
struct cTaskGoal {
    int type = 0;     // GoalType
    int index = 0;    // kind, dish or wish index counted
    int count = 0;    // target count
    int timeMs = 0;   // 0: no time limit
    int combo = 0;    // events in a row needed, or the chain length of a combo goal
    int group = 0;    // 0 none, 1 single, 2 pair (an icon only)
    int emotion = 0;  // GoalEmotion
    std::string order;
    std::u16string text;
    int number = 0;

    // Reads section of file; leaves the goal untouched when "type" is empty.
    void LoadFromIni(const std::string& file, const std::string& section, int goalNumber);

    // Display text from the text table (see cTaskGoalText.cpp).
    void BuildText();
    void BuildComboText(const std::string& word);
    // The "0" / "1" plural postfix choice for n: true for postfix "0".
    static bool AppendCountPostfix(int n);
    void ReplacePlaceholders(const std::u16string& placeholder, const std::u16string& value);

    // The goal line of the goals dialogs: board with the icon row, then the wrapped text and a
    // done / failed mark (state > 0 / < 0).
    void Draw(Graphics& g, int x, int y, int width, int state, int alpha,
              const std::vector<std::string>& customerKinds);
};

struct cLevelTask {
    int timeMs = 1000;
    int startNum = 0;
    int respawnBase = 0, respawnDelta = 0;
    int respawnBase1 = 0, respawnDelta1 = 0;
    int respawnCount = 0, respawnCount1 = 0;
    std::string kinds[4];
    int pairPercent = 0;
    int similarPairPercent = 0;
    int queueLimit = 0;
    int rapidBase = 0, rapidDelta = 0;
    int startIndex = 0;
    int cap0 = 0, cap1 = 0;
    std::vector<cTaskGoal> goals;
    std::vector<std::pair<std::string, int>> buyList;

    // Reads the whole file; missing keys read 0 or "" (see the field defaults).
    void LoadFromIni(const std::string& file);
};

// "DATA\MAPS\task-%d-%02d.ini".
std::string LevelTaskPath(int episode, int level);
// Reads the forty tasks, episode 0..3 and level 0..9 in that order (index episode x 10 + level).
void LoadLevelTasks(std::vector<cLevelTask>& tasks);
// Index of (episode, level) in the forty tasks, or -1 when either is out of range.
int LevelTaskIndex(int episode, int level);

// The level's customer kinds: c0..c3 matched against the nine kinds, each at most once, in key
// order (0 to 4 kinds).
std::vector<std::string> SelectLevelCustomerTypes(const cLevelTask& task);

// Checks a task before a level is built from it: "" when playable, else what is wrong.
std::string CheckLevelTask(const cLevelTask& task);
