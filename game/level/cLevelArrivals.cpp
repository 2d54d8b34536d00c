// Arrival rules of a level.
#include "game/level/cLevelArrivals.h"

#include "game/level/cLevelTask.h"
#include "gui/math/GameRandom.h"

void cLevelArrivals::Init(const cLevelTask& task, int kindCount, sRand& rand) {
    // The NextRespawnDelay() call below already takes 1 off, hence the + 1: with respawnCount 3
    // and respawnCount1 2, three delays of the first phase are followed by two of the second.
    respawnPhaseCount = task.respawnCount >= 1 && task.respawnCount1 >= 1 ? task.respawnCount + 1 : 0;
    respawnPhase = 0;
    respawnTimerMs = NextRespawnDelay(task, rand);
    sameKindCount = task.rapidBase + rand.Next(task.rapidDelta);
    lastKind = task.startIndex;
    if (task.startIndex < 0 || task.startIndex >= kindCount) lastKind = rand.Next(kindCount);
}

int cLevelArrivals::NextRespawnDelay(const cLevelTask& task, sRand& rand) {
    // Phases need both counts; otherwise only the first pair of values is used.
    if (task.respawnCount < 1 || task.respawnCount1 < 1) return task.respawnBase + rand.Next(task.respawnDelta);
    respawnPhaseCount -= 1;
    if (respawnPhaseCount <= 0) {
        respawnPhase = 1 - respawnPhase;
        respawnPhaseCount = respawnPhase == 0 ? task.respawnCount : task.respawnCount1;
    }
    if (respawnPhase == 0) return task.respawnBase + rand.Next(task.respawnDelta);
    return task.respawnBase1 + rand.Next(task.respawnDelta1);
}

int cLevelArrivals::ChooseKind(const cLevelTask& task, int kindCount, int simNeed,
                               const std::function<int()>& pickSimKind, sRand& rand) {
    if (sameKindCount > 0) {
        sameKindCount -= 1;
        return lastKind;
    }
    // The arrival chosen now belongs to the new run, hence the - 1.
    sameKindCount = rand.Next(task.rapidDelta) + task.rapidBase - 1;
    int kind = -1;
    const int r = rand.Next(100);
    if (r < simNeed && pickSimKind) kind = pickSimKind();
    if (kind < 0 || kind >= kindCount) kind = rand.Next(kindCount);
    // Forces a change of kind, as the offset is at least 1: with 4 kinds, lastKind 3 and a draw of
    // 1 the result is (3 + 1 + 1) % 4 = 1.
    if (kind == lastKind) kind = (kind + 1 + rand.Next(kindCount - 1)) % kindCount;
    lastKind = kind;
    return kind;
}

int cLevelArrivals::ChoosePairKind(const cLevelTask& task, int kindCount,
                                   const std::function<bool(int, int)>& sharesDish, sRand& rand) {
    if (rand.Next(100) >= task.pairPercent) return -1;
    if (rand.Next(100) < task.similarPairPercent) return lastKind;
    // The search runs from a random kind to the last one; if none there shares a dish, the partner
    // is of lastKind.
    for (int f = rand.Next(kindCount); f < kindCount; ++f)
        if (f != lastKind && sharesDish && sharesDish(lastKind, f)) return f;
    return lastKind;
}
