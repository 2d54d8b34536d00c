/*
 * Checks the clipping of one triangle against a rectangle with inclusive bounds, from untouched
 * and fully dropped triangles to cuts on several sides, and then the interpolation of a single
 * cut. Clip holds the pool and the output list together, because the output points either at the
 * caller's vertices or at new ones taken from the pool.
 */
#include <gtest/gtest.h>

#include "raster/TriangleClipper.h"

namespace {

// Leaves u and v alone; the interpolation test, which reads them, sets them itself.
TriVertex V(float x, float y, uint32_t color = 0xffffffff) {
    TriVertex v;
    v.x = x;
    v.y = y;
    v.color = color;
    return v;
}

struct Clip {
    ClipVertexPool pool;
    const TriVertex* output[kClipListSize];
    int Run(const TriVertex& a, const TriVertex& b, const TriVertex& c, float left = 0, float right = 9, float top = 0,
            float bottom = 9) {
        // The vertex list ends with a null pointer, as does the output list the first test checks.
        const TriVertex* triangle[4] = {&a, &b, &c, nullptr};
        return ClipTriangleToRect(triangle, output, left, right, top, bottom, pool);
    }
};

TEST(TriangleClipper, InsideTriangleIsPassedThrough) {
    Clip clip;
    // Named variables rather than temporaries, because the output is compared with their
    // addresses.
    const TriVertex a = V(0, 0), b = V(9, 0), c = V(0, 9);  // on the bounds counts as inside
    ASSERT_EQ(3, clip.Run(a, b, c));
    EXPECT_EQ(&a, clip.output[0]);
    EXPECT_EQ(&b, clip.output[1]);
    EXPECT_EQ(&c, clip.output[2]);
    EXPECT_EQ(nullptr, clip.output[3]);
    EXPECT_EQ(0, clip.pool.count);
}

TEST(TriangleClipper, TrianglesBeyondASideAreDropped) {
    Clip clip;
    EXPECT_EQ(0, clip.Run(V(-5, 1), V(-1, 2), V(-3, 8)));
    EXPECT_EQ(0, clip.Run(V(10, 1), V(12, 2), V(11, 8)));
    EXPECT_EQ(0, clip.Run(V(1, -5), V(2, -1), V(8, -3)));
    EXPECT_EQ(0, clip.Run(V(1, 10), V(2, 12), V(8, 11)));
    // Bounds are inclusive, so left 5 with right 4 is an empty range although the triangle itself
    // is sound.
    EXPECT_EQ(0, clip.Run(V(1, 1), V(2, 2), V(3, 1), 5, 4));  // width 0
}

TEST(TriangleClipper, VertexOnTheBoundWithTheRestBeyond) {
    Clip clip;
    const TriVertex a = V(9, 4), b = V(12, 2), c = V(12, 6);
    // Both edges leaving a are cut at x = 9, right at a itself, so the result is a triangle
    // collapsed to one point and not an empty list.
    ASSERT_EQ(3, clip.Run(a, b, c));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(9.0f, clip.output[i]->x);
        EXPECT_EQ(4.0f, clip.output[i]->y);
    }
}

TEST(TriangleClipper, AllFourSidesGiveUpToSevenVertices) {
    Clip clip;
    const TriVertex a = V(-4, 3), b = V(6, -5), c = V(14, 14);
    const int n = clip.Run(a, b, c);
    EXPECT_GE(n, 5);
    EXPECT_LE(n, 7);
    // Each of the four sides adds at most two new vertices and raises the vertex count by at most
    // one: 4 * 2 = 8 and 3 + 4 = 7.
    EXPECT_LE(clip.pool.count, 8);
    for (int i = 0; i < n; ++i) {
        EXPECT_GE(clip.output[i]->x, -0.001f);
        EXPECT_LE(clip.output[i]->x, 9.001f);
        EXPECT_GE(clip.output[i]->y, -0.001f);
        EXPECT_LE(clip.output[i]->y, 9.001f);
    }
}

TEST(TriangleClipper, NewVerticesInterpolateEveryField) {
    ClipVertexPool pool;
    TriVertex outside = V(-2, 0, 0x00000000);
    outside.u = 0;
    outside.v = 1;
    TriVertex inside = V(2, 4, 0xff804020);
    inside.u = 1;
    inside.v = 0;
    // x = 0 lies halfway between -2 and 2, so every field is the mean of both ends: y is (0 + 4) /
    // 2 = 2.
    const TriVertex* n = LerpVertexAtX(outside, inside, 0, pool);
    EXPECT_EQ(0.0f, n->x);
    EXPECT_EQ(2.0f, n->y);
    EXPECT_EQ(0.5f, n->u);
    EXPECT_EQ(0.5f, n->v);
    EXPECT_EQ(0x7f402010u, n->color);  // truncated: 127.5 gives 127
    EXPECT_EQ(1, pool.count);
    // A cut on a horizontal side.
    const TriVertex* m = LerpVertexAtY(V(3, 12), V(1, 2), 9, pool);
    // y = 9 is 3/10 of the way from 12 to 2, so x = 3 - 0.3 * 2 = 2.4.
    EXPECT_FLOAT_EQ(2.4f, m->x);
    EXPECT_EQ(9.0f, m->y);
}

}  // namespace
