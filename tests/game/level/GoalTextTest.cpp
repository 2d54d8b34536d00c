// Goal texts: keys by type, emotion and plural form; placeholders.
#include <gtest/gtest.h>

#include "game/level/LevelWords.h"
#include "game/level/cLevelTask.h"
#include "tests/game/level/LevelTestSupport.h"

using testing_support::TempDir;

namespace {

// Checks which text a goal gets and how its placeholders are filled. SetUp loads a small text
// table through the temporary folder, Text fills a goal and has BuildText look up its key there,
// and TearDown empties the shared table so that later tests do not see these entries.
class GoalTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        level_test::LoadTexts(dir, {
            {"goalPostfixNumber", u"1,21"},
            {"goalScore", u"Earn <N> coins"},
            {"goalNotLoose", u"Upset nobody for <T>"},
            {"goalCombo3", u"three"},
            {"goalComboTaskSmile1", u"<N> <C> chains, smiling"},
            {"goalFoodSmile0", u"Serve <N> good dishes"},
            {"goalFood1", u"Serve <N> dishes"},
            {"goalEat0", u"Feed <N>"},
            {"goalOrder0", u"Order <N>"},
            {"goalSimHappyCombo01", u"<C> in a row, <N> times"},
            {"goalCustomer0", u"<N> and <N>"},
        });
    }
    void TearDown() override { ClearTextTable(); }

    static std::u16string Text(int type, int count, int combo = 0, int emotion = 0, int index = 0, int timeMs = 0) {
        cTaskGoal g;
        g.type = type;
        g.count = count;
        g.combo = combo;
        g.emotion = emotion;
        g.index = index;
        g.timeMs = timeMs;
        g.BuildText();
        return g.text;
    }

    TempDir dir;
};

}  // namespace

// True selects the key ending in 0, false the one ending in 1. The last digit alone does not
// decide: 14 is true but 24 is false, and 1000001 is false although it ends in 1.
TEST_F(GoalTextTest, PluralPostfixFromTheListAndTwoToFour) {
    struct Case {
        int n;
        bool zero;
    };
    const Case cases[] = {{21, true}, {1, true}, {11, true}, {5, false}, {3, true}, {2, true}, {4, true},
                          {14, true}, {24, false}, {0, false}, {1000001, false}, {-1000001, false}, {-3, false}};
    for (const Case& c : cases) EXPECT_EQ(cTaskGoal::AppendCountPostfix(c.n), c.zero) << c.n;
}

// Count 4 takes the form ending in 0 and count 5 the one ending in 1. A chain goal puts the text
// of goalCombo3 in place of <C>, while a customer run puts in the plain number. 90000 ms reads as
// 1:30.
TEST_F(GoalTextTest, TextsByType) {
    EXPECT_EQ(Text(kGoalScore, 300), u"Earn 300 coins");
    EXPECT_EQ(Text(kGoalNotLoose, 0, 0, 0, 0, 90000), u"Upset nobody for 1:30");
    EXPECT_EQ(Text(kGoalFood, 4, 0, kEmotionGood), u"Serve 4 good dishes");
    EXPECT_EQ(Text(kGoalFood, 5), u"Serve 5 dishes");
    EXPECT_EQ(Text(kGoalCombo, 5, 3, kEmotionGood), u"5 three chains, smiling");
    EXPECT_EQ(Text(kGoalCombo, 5, 0, kEmotionGood), u"");  // no chain length: no text
    EXPECT_EQ(Text(kGoalOrder, 1, 0, 0, kWishFood), u"Feed 1");
    EXPECT_EQ(Text(kGoalOrder, 1, 0, 0, 2), u"Order 1");
    EXPECT_EQ(Text(kGoalSimCustomer, 6, 2, kEmotionHappy), u"2 in a row, 6 times");
    EXPECT_EQ(Text(kGoalCustomer, 1), u"1 and <N>");  // only the first placeholder
    EXPECT_EQ(Text(kGoalDance, 1), u"");               // a missing key gives no text
    EXPECT_EQ(Text(kGoalNone, 1), u"");
}
