/*
 * Checks the overlap of integer and real rectangles written as x, y, width, height. Touching
 * rectangles give an empty strip at the shared edge, while disjoint ones give all zeros.
 */
#include "base/Rect.h"

#include <climits>

#include <gtest/gtest.h>

namespace {

TEST(IntRect, Intersection) {
    // In the last row the second rectangle ends at INT_MAX + 5 and the overlap starts at INT_MAX -
    // 1, so the width is 6; the edges need a type wider than int.
    const struct {
        IntRect a, b, out;
    } cases[] = {
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}},  // touching keeps the shared edge
        {{0, 0, 10, 10}, {11, 0, 5, 5}, {0, 0, 0, 0}},   // disjoint gives all zero
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {{-5, -5, 10, 10}, {0, 0, 10, 10}, {0, 0, 5, 5}},
        {{0, 0, 10, 10}, {0, 20, 10, 10}, {0, 0, 0, 0}},
        // An "everything" clip near the int limits must not overflow.
        {{0, 0, INT_MAX, INT_MAX}, {100, 100, 50, 50}, {100, 100, 50, 50}},
        {{INT_MAX - 1, 0, INT_MAX, 10}, {INT_MAX - 5, 0, 10, 10}, {INT_MAX - 1, 0, 6, 10}},
    };
    for (const auto& c : cases) {
        // The member form is called with the operands swapped, so the order must not matter.
        EXPECT_EQ(IntRect::Intersection(c.a, c.b), c.out);
        EXPECT_EQ(c.b.Intersection(c.a), c.out);
    }
}

TEST(RealRect, Intersection) {
    EXPECT_EQ(RealRect::Intersection({0, 0, 1.5, 1.5}, {1.5, 0, 1, 1}), RealRect(1.5, 0, 0, 1));
    EXPECT_EQ(RealRect::Intersection({0, 0, 1, 1}, {1.25, 0, 1, 1}), RealRect());
    EXPECT_EQ(RealRect(0, 0, 4, 4).Intersection({1, 1, 2, 2}), RealRect(1, 1, 2, 2));
}

}  // namespace
