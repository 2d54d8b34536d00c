// Scan conversion: which pixels a triangle covers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "raster/SpanTable.h"

namespace {

// Draws single triangles into small zeroed buffers and takes each nonzero pixel as covered. Vertex
// coordinates are 16.16 fixed point, so 0x10000 is one pixel, and a pixel is sampled at its whole
// coordinates. Cover draws and returns the buffer, which RowColumns reads one row at a time at a
// stride of kSize pixels and Empty scans whole.
constexpr int kSize = 8;

// Fills the triangle opaquely (vertex colour alpha 255) over zeros; returns the coverage.
std::vector<uint32_t> Cover(FixedVertex a, FixedVertex b, FixedVertex c, uint32_t pitch = kSize * 4) {
    FixedVertex v[3] = {a, b, c};
    for (FixedVertex& x : v) x.alpha = 0xff0000;
    // Twice the grid, so that rows drawn past the eighth still land in the buffer, where Empty and
    // the whole-buffer comparisons see them.
    std::vector<uint32_t> dest(kSize * kSize * 2, 0);
    TriSpan888_V(v, dest.data(), pitch, nullptr, nullptr);
    return dest;
}

FixedVertex At(int32_t x, int32_t y) {
    FixedVertex v;
    v.x = x;
    v.y = y;
    return v;
}

std::vector<int> RowColumns(const std::vector<uint32_t>& dest, int row) {
    std::vector<int> columns;
    for (int x = 0; x < kSize; ++x) {
        if (dest[static_cast<size_t>(row * kSize + x)]) columns.push_back(x);
    }
    return columns;
}

bool Empty(const std::vector<uint32_t>& dest) {
    return std::all_of(dest.begin(), dest.end(), [](uint32_t p) { return p == 0; });
}

TEST(TriangleWalk, RowsFollowTheTopLeftRule) {
    // From y 1.5 to just under 2.0 no whole row is crossed, so nothing is drawn.
    EXPECT_TRUE(Empty(Cover(At(0, 0x18000), At(0x50000, 0x18000), At(0x20000, 0x1ffff))));
    // From y 1.0 to 3.0: row 1 lies on the top edge and counts, row 3 on the lowest vertex and
    // does not.
    const auto tall = Cover(At(0x10000, 0x10000), At(0x60000, 0x10000), At(0x10000, 0x30000));
    EXPECT_TRUE(RowColumns(tall, 0).empty());
    EXPECT_FALSE(RowColumns(tall, 1).empty());
    EXPECT_FALSE(RowColumns(tall, 2).empty());
    EXPECT_TRUE(RowColumns(tall, 3).empty());
}

TEST(TriangleWalk, ColumnsFollowTheTopLeftRule) {
    // A flat top edge from left to right; row 0 spans exactly [left, right).
    struct Case {
        int32_t left, right;
        std::vector<int> columns;
    };
    // Both ends round up to a whole column: 1.5 to 2.5 gives only column 2, and 0x20007 to 0x2fff9
    // lies between columns 2 and 3 and gives none.
    const Case cases[] = {
        {0x20000, 0x50000, {2, 3, 4}},
        {0x20007, 0x2fff9, {}},
        {0x18000, 0x28000, {2}},
    };
    for (const Case& c : cases) {
        const auto dest = Cover(At(c.left, 0), At(c.right, 0), At((c.left + c.right) / 2, 0x10000));
        EXPECT_EQ(c.columns, RowColumns(dest, 0)) << std::hex << c.left;
    }
}

TEST(TriangleWalk, DegenerateTrianglesDrawNothing) {
    EXPECT_TRUE(Empty(Cover(At(0, 0), At(0x20000, 0x20000), At(0x40000, 0x40000))));  // collinear
    EXPECT_TRUE(Empty(Cover(At(0, 0x20000), At(0x70000, 0x20000), At(0x30000, 0x20000))));
}

TEST(TriangleWalk, VertexOrderDoesNotMatter) {
    const FixedVertex v[3] = {At(0x08000, 0x04000), At(0x70000, 0x2c000), At(0x28000, 0x71234)};
    const auto first = Cover(v[0], v[1], v[2]);
    // Six empty buffers would be equal too, so the first must hold something.
    EXPECT_FALSE(Empty(first));
    const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& o : orders) EXPECT_EQ(first, Cover(v[o[0]], v[o[1]], v[o[2]]));
}

TEST(TriangleWalk, PitchIsRoundedDownToWholePixels) {
    const auto exact = Cover(At(0, 0), At(0x80000, 0), At(0, 0x80000), kSize * 4);
    // 34 bytes hold 8 whole pixels of 4 bytes, so each row starts where it does at pitch 32.
    const auto odd = Cover(At(0, 0), At(0x80000, 0), At(0, 0x80000), kSize * 4 + 2);
    EXPECT_EQ(exact, odd);

    FixedVertex v[3] = {At(0, 0), At(0x80000, 0), At(0, 0x80000)};
    for (FixedVertex& x : v) x.alpha = 0xff0000;
    std::vector<uint16_t> even(kSize * kSize * 2, 0), oddPitch(kSize * kSize * 2, 0);
    TriSpan565_V(v, even.data(), kSize * 2, nullptr, nullptr);
    TriSpan565_V(v, oddPitch.data(), kSize * 2 + 1, nullptr, nullptr);
    EXPECT_EQ(even, oddPitch);
}

TEST(TriangleWalk, FixedFloor) {
    EXPECT_EQ(0x10000, FixedFloor(0x18000));
    EXPECT_EQ(0, FixedFloor(0));
    // -0.25 goes down to -1.0; cutting off towards zero would give 0.
    EXPECT_EQ(-0x10000, FixedFloor(-0x4000));
    EXPECT_EQ(-0x10000, FixedFloor(-0x10000));
    EXPECT_EQ(-0x10000, FixedFloor(-0x8000));
}

TEST(TriangleWalk, SliversBeyondFixedPointStayInsideTheirBounds) {
    // Far less than a pixel high and thousands of pixels wide: never outside its own x range.
    FixedVertex v[3] = {At(0x10000, 0x10000), At(0x7ff00000, 0x10001), At(0x20000, 0x10002)};
    for (FixedVertex& x : v) x.alpha = 0xff0000;
    std::vector<uint32_t> dest(kSize * kSize, 0);
    TriSpan888_V(v, dest.data(), kSize * 4, nullptr, nullptr);  // ASan checks the writes
    EXPECT_TRUE(RowColumns(dest, 0).empty());
}

}  // namespace
