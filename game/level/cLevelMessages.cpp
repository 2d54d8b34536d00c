// The level's message queue.
#include "game/level/cLevelMessages.h"

void cLevelMessageQueue::Queue(int kind, int argument) {
    // The message being shown counts as waiting too: a trophy is not queued again while its
    // own message runs.
    if (mHasCurrent && mCurrent.kind == kind && mCurrent.argument == argument) return;
    for (const cLevelMessage& m : mPending)
        if (m.kind == kind && m.argument == argument) return;
    mPending.push_back({kind, argument});
}

bool cLevelMessageQueue::TakeNext() {
    if (mPending.empty()) return false;
    auto best = mPending.begin();
    for (auto it = mPending.begin(); it != mPending.end(); ++it)
        if (it->kind < best->kind) best = it;
    mCurrent = *best;
    mHasCurrent = true;
    mPending.erase(best);
    return true;
}
