#pragma once
// The arrival rules of a level: the delays between arrivals in their two alternating phases,
// the runs of one customer kind, the goal-driven kind choice and the kind of a pair's partner.
// The level screen spawns the customers; this class decides when and which.
// Thread rule: built on the loading thread with the level, then main thread only.
#include <functional>

struct cLevelTask;
struct sRand;

class cLevelArrivals {
public:
    int respawnTimerMs = 0;
    int respawnPhaseCount = 0;
    int respawnPhase = 0;
    int sameKindCount = 0;
    int lastKind = 0;

    // The level's start state; kindCount must be at least 1 (a task without kinds is refused
    // before a level is built).
    void Init(const cLevelTask& task, int kindCount, sRand& rand);
    // The next arrival delay in ms.
    int NextRespawnDelay(const cLevelTask& task, sRand& rand);
    // The kind index of the next arrival. simNeed is the need of the sim_customer goals (0 for
    // none) and pickSimKind the kind of a sim_customer goal picked by weight (-1 for none).
    int ChooseKind(const cLevelTask& task, int kindCount, int simNeed, const std::function<int()>& pickSimKind,
                   sRand& rand);
    // After an arrival of lastKind: -1 when it comes alone, else the partner's kind.
    // sharesDish(a, b) tells whether kinds a and b share a favourite dish.
    int ChoosePairKind(const cLevelTask& task, int kindCount, const std::function<bool(int, int)>& sharesDish,
                       sRand& rand);
};
