/*
 * Checks that rectangles sharing an edge intersect in a zero-width strip, separated ones in
 * nothing.
 */
#include "framework/Rect.h"

#include <gtest/gtest.h>

TEST(IntRect, TouchingRectanglesKeepTheSharedEdge) {
    EXPECT_EQ(IntRect::Intersection({0, 0, 10, 10}, {10, 0, 5, 5}), IntRect(10, 0, 0, 5));
    EXPECT_EQ(IntRect::Intersection({0, 0, 10, 10}, {11, 0, 5, 5}), IntRect(0, 0, 0, 0));
}
