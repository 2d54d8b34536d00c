#pragma once
// One wish a customer can have in an episode's restaurant, as its action file describes it:
// which item offers it, where it is fulfilled, the minigame, the carried object, the times,
// the score and the wish level. Thread rule: built on the loading thread with the level, then
// main thread only.
#include <string>

class cItem;

class cGameAction {
public:
    std::string name;
    int type = 0;          // ActionType
    int kind = 26;         // wish kind, 26 = none
    int mini = 15;         // minigame type, 15 = none
    int table = 0;         // non-zero: made at a table
    cItem* item = nullptr;
    cItem* target = nullptr;
    int carry = 20;        // carried object, 20 = none
    int timeMs = 0;
    int takeTimeMs = 0;
    int score = 0;
    unsigned char level = 0;
    int usage = 0;
};
