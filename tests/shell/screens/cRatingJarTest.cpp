// The rating jar: rows fill from the bottom up to the target, one free column at a time, and a
// dropped token bounces three times before it rests on its place.
#include "shell/screens/cRatingJar.h"

#include <gtest/gtest.h>

#include <set>

#include "gui/math/GameRandom.h"

namespace {

struct RatingJarTest : ::testing::Test {
    void SetUp() override {
        ResetGameRandom();
        SeedRandom(77);
        jar.Init(955.0f, 470.0f, 1000.0f, 735.0f, nullptr);
    }
    void TearDown() override { ResetGameRandom(); }
    cRatingJar jar;
};

}  // namespace

TEST_F(RatingJarTest, RowsFillUpToTheTargetAndNoFurther) {
    jar.SetTargetRows(2);
    std::set<int> firstRowColumns;
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(jar.AddToken());
    for (const cJarToken& t : jar.Tokens()) firstRowColumns.insert(int((t.x - 955.0f + 2.0f) / 4.5f));
    EXPECT_EQ(firstRowColumns.size(), 10u);  // every column once before the next row opens
    EXPECT_EQ(jar.GetFilledRows(), 1);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(jar.AddToken());
    EXPECT_EQ(jar.GetFilledRows(), 2);
    EXPECT_FALSE(jar.AddToken());
    EXPECT_EQ(jar.TokenCount(), 20);

    // At once: never past the jar's forty rows.
    cRatingJar full;
    full.Init(955.0f, 470.0f, 1000.0f, 735.0f, nullptr);
    full.SetTargetRows(99);
    EXPECT_EQ(full.GetTargetRows(), cRatingJar::kRows);
    full.FillAtOnce(99);
    EXPECT_EQ(full.GetFilledRows(), cRatingJar::kRows);
    EXPECT_EQ(full.TokenCount(), cRatingJar::kRows * cRatingJar::kColumns);
    EXPECT_FALSE(full.AddToken());
}

TEST_F(RatingJarTest, ADroppedTokenBouncesThreeTimesThenRests) {
    jar.SetTargetRows(1);
    jar.AddToken();
    const cJarToken& t = jar.Tokens().front();
    EXPECT_FLOAT_EQ(t.y, 470.0f);
    EXPECT_FALSE(t.IsResting());
    int landings = 0;
    bool wasOnFloor = false;
    for (int i = 0; i < 500 && !t.IsResting(); ++i) {
        jar.Update();
        const bool onFloor = t.y == t.floorY;
        if (onFloor && !wasOnFloor) ++landings;
        wasOnFloor = onFloor;
        EXPECT_LE(t.y, t.floorY);
    }
    EXPECT_TRUE(t.IsResting());
    EXPECT_EQ(t.bounces, cRatingJar::kBounces);
    EXPECT_EQ(landings, 3);
    EXPECT_FLOAT_EQ(t.y, t.floorY);
    EXPECT_NEAR(t.floorY, 735.0f, 2.0f);
}

TEST_F(RatingJarTest, AddingEveryUpdateWhileSet) {
    jar.SetTargetRows(1);
    jar.SetAdding(true);
    jar.Update();
    jar.Update();
    EXPECT_EQ(jar.TokenCount(), 2);
    jar.SetAdding(false);
    jar.Update();
    EXPECT_EQ(jar.TokenCount(), 2);
}
