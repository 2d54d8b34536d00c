#pragma once
// The level's pending messages (trophy, goal levels, time over, goal failed), shown one at a
// time, the smallest kind first. Thread rule: main thread only.
#include <list>

enum LevelMessageKind : int {
    kMsgTrophy = 0,
    kMsgMain = 1,
    kMsgMaster = 2,
    kMsgExpert = 3,
    kMsgComplete = 4,
    kMsgLoose = 5,
};

struct cLevelMessage {
    int kind = 0;
    int argument = 0;
};

class cLevelMessageQueue {
public:
    // Appends the message unless an equal one is already pending or being shown.
    void Queue(int kind, int argument = 0);
    // Takes the pending message of the smallest kind (the first of equal kinds) as current;
    // false when none is pending.
    bool TakeNext();
    void DropCurrent() { mHasCurrent = false; }
    bool HasCurrent() const { return mHasCurrent; }
    const cLevelMessage& Current() const { return mCurrent; }
    const std::list<cLevelMessage>& Pending() const { return mPending; }

private:
    std::list<cLevelMessage> mPending;
    cLevelMessage mCurrent;
    bool mHasCurrent = false;
};
