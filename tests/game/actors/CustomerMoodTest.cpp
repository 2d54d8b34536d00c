#include "game/actors/CustomerMood.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(CustomerMoodTest, MoodStaysWithinItsRangeAndCountsWholeHearts) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        int32_t points, delta, changed, hearts;
    };
    for (const Case& c : {
             Case{40000, 0, 40000, 2},                      // a new customer: two hearts
             Case{40000, kMoodPerHeart, 60000, 3},          // one heart more
             Case{40000, -kMoodPerHeart + 1, 20001, 1},     // a part of a heart is no heart
             Case{19999, 0, 19999, 0},
             Case{10000, -kMoodPerHeart, 0, 0},             // never below none
             Case{110000, kMoodPerHeart, kMoodMax, 6},      // never above six hearts
             Case{kMoodMax, kMax, kMoodMax, 6},             // a change too large for the sum
             Case{0, kMin, 0, 0},
         }) {
        SCOPED_TRACE(testing::Message() << c.points << " + " << c.delta);
        const int32_t changed = ChangedMood(c.points, c.delta);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(MoodLevelOf(changed), c.hearts);
    }
    EXPECT_EQ(ClampMood(-1), 0);
    EXPECT_EQ(ClampMood(int64_t(kMoodMax) + 1), kMoodMax);
    EXPECT_EQ(ClampMood(int64_t(1) << 40), kMoodMax);
}

TEST(CustomerMoodTest, TipPaysForWhatIsLeftOfTheTimer) {
    struct Case {
        int32_t timer, hearts, tip;
    };
    for (const Case& c : {
             Case{3 * kBonusPerCoin, 3, 75},    // three hearts at the start of a wish
             Case{3 * kBonusPerCoin - 10, 3, 74},
             Case{kBonusPerCoin / 2, 3, 12},    // half a coin left
             Case{399, 1, 0},                   // less than a twenty-fifth of a coin
             Case{400, 1, 1},
             Case{0, 3, 0},                     // run out
             Case{-10, 3, 0},
             Case{kBonusPerCoin, 0, 0},         // no heart, no tip
         }) {
        SCOPED_TRACE(testing::Message() << "timer " << c.timer << ", hearts " << c.hearts);
        EXPECT_EQ(TipOf(c.timer, c.hearts), c.tip);
    }
}

}  // namespace
