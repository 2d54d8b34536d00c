#pragma once
// A customer kind's prototype (the base path of its "_stay", "_body" and "_foot" files). The
// animation loader comes with the customers; for now the prototype keeps its name only.
// Thread rule: built on the loading thread, then main thread only.
#include <cstdint>

#include "game/proto/cGenericProto.h"

// game/util/GameUtils.h
int32_t AdjustMinigameResult(int32_t state);

class cCustomerProto : public cGenericProto {
public:
    // What a customer makes of a minigame's result state (1 becomes 0, 3 becomes 4).
    static int32_t AdjustMinigameResult(int32_t state) { return ::AdjustMinigameResult(state); }
};
