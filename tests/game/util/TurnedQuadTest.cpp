// Turning a picture's quad about a pivot: the level clock's hand and mask sweep clockwise as
// their angle falls from 0 to -90 degrees.
#include <gtest/gtest.h>

#include "game/util/TurnedQuad.h"

namespace {

constexpr float kQuarter = 1.5707964f;

struct TurnCase {
    const char* name;
    float angle;
    QuadPoint topLeft;  // where the box's top-left corner (2 left of, 10 above the pivot) goes
};

TEST(TurnedQuadTest, CornersTurnAboutThePivot) {
    // A 4 x 6 box above the pivot (10, 20), like the clock hand above its dial.
    const TurnCase cases[] = {
        {"no turn", 0.0f, {8, 10}},
        {"minus a quarter turns clockwise: above becomes right", -kQuarter, {20, 18}},
        {"plus a quarter turns counter-clockwise: above becomes left", kQuarter, {0, 22}},
        {"half a turn: above becomes below", 2 * kQuarter, {12, 30}},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        QuadPoint quad[4];
        TurnedQuad(quad, 8, 10, 4, 6, 10, 20, c.angle);
        EXPECT_NEAR(quad[0].x, c.topLeft.x, 1e-4f);
        EXPECT_NEAR(quad[0].y, c.topLeft.y, 1e-4f);
        // The box keeps its size: opposite corners stay the diagonal apart.
        const float dx = quad[2].x - quad[0].x, dy = quad[2].y - quad[0].y;
        EXPECT_NEAR(dx * dx + dy * dy, 4 * 4 + 6 * 6, 1e-3f);
    }
}

TEST(TurnedQuadTest, CornersStayInOrderAroundTheBox) {
    QuadPoint quad[4];
    TurnedQuad(quad, 0, 0, 4, 2, 0, 0, -kQuarter);
    // Top-left, top-right, bottom-right, bottom-left, turned clockwise a quarter.
    const QuadPoint expected[4] = {{0, 0}, {0, 4}, {-2, 4}, {-2, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(quad[i].x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(quad[i].y, expected[i].y, 1e-4f) << i;
    }
}

}  // namespace
