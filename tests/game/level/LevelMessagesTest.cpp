// Level messages: one at a time, the smallest kind first, no duplicates while pending.
#include <gtest/gtest.h>

#include "game/level/cLevelMessages.h"

TEST(LevelMessagesTest, SmallestKindFirstAndNoDuplicates) {
    cLevelMessageQueue q;
    q.Queue(kMsgLoose);
    q.Queue(kMsgTrophy, 8);
    q.Queue(kMsgTrophy, 8);  // the same trophy twice: shown once
    q.Queue(kMsgMaster);
    q.Queue(kMsgTrophy, 5);
    std::vector<std::pair<int, int>> order;
    while (q.TakeNext()) {
        order.emplace_back(q.Current().kind, q.Current().argument);
        q.DropCurrent();
    }
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{0, 8}, {0, 5}, {2, 0}, {5, 0}}));
    EXPECT_FALSE(q.HasCurrent());
}

TEST(LevelMessagesTest, TheShownMessageIsNotQueuedAgain) {
    cLevelMessageQueue q;
    q.Queue(kMsgTrophy, 8);
    ASSERT_TRUE(q.TakeNext());
    q.Queue(kMsgTrophy, 8);
    q.Queue(kMsgTrophy, 5);
    EXPECT_EQ(q.Pending().size(), 1u);
    q.DropCurrent();
    q.Queue(kMsgTrophy, 8);
    EXPECT_EQ(q.Pending().size(), 2u);
}
