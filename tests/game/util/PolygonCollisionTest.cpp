// The swept separating-axis test: overlap now, contact later, and staying apart.
#include <gtest/gtest.h>

#include <cmath>

#include "game/util/PolygonCollision.h"

namespace {

// Both polygons use these same points, so only the offset sets them apart.
const Vector2 kUnitSquare[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// The offset and velocity belong to the first polygon, A, relative to B, and the normal points
// from B towards A. For a miss, time and normal are not compared.
struct CollideCase {
    const char* name;
    Vector2 offset;
    Vector2 velocity;
    bool collides;
    // Zero or less is the overlap depth, negated; a positive value is the share of the velocity
    // travelled before contact.
    float time;
    Vector2 normal;
};

TEST(PolygonCollisionTest, UnitSquaresTable) {
    // Offset 2 leaves a gap of 1, which a speed of 2 closes at 0.5. Offset 3 leaves a gap of 2,
    // which a speed of 1 would close only at 2, past the limit of 1.
    const CollideCase cases[] = {
        {"shared edge touches", {1, 0}, {0, 0}, true, 0.0f, {1, 0}},
        {"overlap by a quarter", {0.75f, 0}, {0, 0}, true, -0.25f, {1, 0}},
        {"A left of B overlapping", {-0.75f, 0}, {0, 0}, true, -0.25f, {-1, 0}},
        {"approach covers the gap at half time", {2, 0}, {-2, 0}, true, 0.5f, {1, 0}},
        {"approach from below", {0, -3}, {0, 4}, true, 0.5f, {0, -1}},
        {"moving apart", {2, 0}, {2, 0}, false, 0, {}},
        {"too slow for the limit", {3, 0}, {-1, 0}, false, 0, {}},
        {"passing by above", {2, 2}, {-4, 0}, false, 0, {}},
        {"apart and still", {1.5f, 0}, {0, 0}, false, 0, {}},
    };
    for (const CollideCase& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects (9, 9), so a hit that leaves the normal unwritten fails.
        Vector2 normal(9, 9);
        // Goes in as the time limit and comes out as the contact time, so it is set afresh for
        // each case.
        float time = 1.0f;
        const bool hit = PolygonsCollide(kUnitSquare, 4, kUnitSquare, 4, c.offset, c.velocity,
                                         normal, time);
        ASSERT_EQ(hit, c.collides);
        if (!hit) continue;
        EXPECT_FLOAT_EQ(time, c.time);
        EXPECT_FLOAT_EQ(normal.x, c.normal.x);
        EXPECT_FLOAT_EQ(normal.y, c.normal.y);
    }
}

TEST(PolygonCollisionTest, FewerThanTwoPointsNeverCollide) {
    // The point lies inside the square, so only the vertex count can explain the miss.
    const Vector2 point[1] = {{0.5f, 0.5f}};
    Vector2 normal;
    float time = 1.0f;
    EXPECT_FALSE(PolygonsCollide(point, 1, kUnitSquare, 4, {}, {}, normal, time));
    EXPECT_FALSE(PolygonsCollide(kUnitSquare, 4, point, 1, {}, {}, normal, time));
    EXPECT_FALSE(PolygonsCollide(kUnitSquare, 0, kUnitSquare, 4, {}, {}, normal, time));
}

TEST(PolygonCollisionTest, SegmentsUseTheirOwnDirectionAsAnAxis) {
    // Collinear segments: their edge normals all see one point; only the direction of a
    // segment tells whether they are apart.
    const Vector2 b[2] = {{2, 0}, {3, 0}};
    const Vector2 apart[2] = {{0, 0}, {1, 0}};
    // Reaches 0.5 into b, whereas the segment above ends 1 short of it.
    const Vector2 overlapping[2] = {{0, 0}, {2.5f, 0}};
    Vector2 normal;
    float time = 1.0f;
    EXPECT_FALSE(PolygonsCollide(apart, 2, b, 2, {}, {}, normal, time));
    // The limit is restored because the call before takes time by reference.
    time = 1.0f;
    EXPECT_TRUE(PolygonsCollide(overlapping, 2, b, 2, {}, {}, normal, time));
    EXPECT_LE(time, 0.0f);
}

TEST(PolygonCollisionTest, RepeatedVerticesGiveAFiniteNormal) {
    // Every edge has zero length, so scaling its normal to unit length would divide by zero.
    const Vector2 degenerate[4] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
    Vector2 normal;
    float time = 1.0f;
    ASSERT_TRUE(PolygonsCollide(degenerate, 4, kUnitSquare, 4, {}, {}, normal, time));
    EXPECT_TRUE(std::isfinite(normal.x) && std::isfinite(normal.y));
    EXPECT_TRUE(std::isfinite(time));
}

TEST(PolygonCollisionTest, EqualPenetrationsPreferADiagonalAxis) {
    // The axes are not unit length: (3, 3) is about 4.2426 long, so its value divides to -1 and
    // its normal to 0.7071 in x and y.
    const Vector2 axes[3] = {{1, 0}, {0, 2}, {3, 3}};
    const float values[3] = {-1.0f, -2.0f, -4.2426405f};  // all -1 per unit length
    Vector2 normal;
    float time = 0;
    FindCollisionAxis(axes, values, 3, normal, time);
    EXPECT_NEAR(normal.x, 0.70710677f, 1e-6f);
    EXPECT_NEAR(normal.y, 0.70710677f, 1e-6f);
    EXPECT_NEAR(time, -1.0f, 1e-6f);
}

}  // namespace
