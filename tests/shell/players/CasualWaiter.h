#pragma once
// The casual style in the restaurant: a person who plays from what the screen shows. It sees
// a bubble and acts on it only after its reaction time; it does one thing at a time (after
// each click it takes another reaction time before the next); it leaves the waiter at most
// two tasks ahead of the one he is on; now and then its click lands a little beside the
// bubble and nothing happens, and it tries again. Of the bubbles it has taken in, it serves
// the customers with the fewest hearts first, stations and tables before the wishes of those
// seated and those before the queue at the door, then what it saw first.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "tests/shell/players/CasualHand.h"
#include "tests/support/GameHarness.h"

class cGame;
class cGameAction;
class cObject;

namespace level_player {

class CasualWaiter {
public:
    // At most this many tasks in the waiter's queue: the one he is on and two ahead.
    static constexpr int kMostTasks = 3;

    // One click, as the tests read it.
    struct Click {
        int32_t update = 0;       // when it came
        int32_t seenAt = 0;       // when its bubble was first seen
        int tasksBefore = 0;      // the tasks shown before it
        bool missed = false;      // it landed beside the bubble
        bool taken = false;       // the waiter took the task
    };

    CasualWaiter(testing_support::GameHarness& game, CasualHand& hand) : mGame(game), mHand(hand) {}

    // One look at the restaurant in this update; at most one click.
    void Look(cGame& level);

    const std::vector<Click>& Clicks() const { return mClicks; }

private:
    struct Seen {
        int32_t since = 0;    // first seen
        int32_t noticed = 0;  // taken in: the player may act on it from then on
    };
    // Clicks beside the bubble: where the pointer picks nothing, a little way off its aim.
    void MissBubble(cObject* object);

    testing_support::GameHarness& mGame;
    CasualHand& mHand;
    std::map<std::pair<const cObject*, const cGameAction*>, Seen> mSeen;
    int32_t mReadyAt = 0;
    // The wish each object showed when it was last clicked, and the level clock then.
    std::map<const cObject*, std::pair<const cGameAction*, int>> mLastClicks;
    std::vector<Click> mClicks;
};

}  // namespace level_player
