#pragma once
// Counters of one played level: what was served, the score total, lost customers, bad
// reactions, the combo lengths reached and dances. The goals and the result dialog read them.
// Thread rule: main thread only.
#include <array>
#include <cstddef>
#include <vector>

struct cLevelStats {
    std::array<int, 6> dishes{};
    std::array<int, 6 + 26> wishes{};  // index 6 + wish kind
    int scoreTotal = 0;
    int topMoodCustomers = 0;
    int lostCustomers = 0;
    int badReactions = 0;
    std::array<int, 12> comboHistogram{};
    int dances = 0;
    std::vector<int> servedPerKind;

    void Reset(int customerKindCount);
};
