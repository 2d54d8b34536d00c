// The boards' picture drawing: where each placement puts the cell, mirroring, whole-pixel
// centring of odd sizes, the cell and mode passed on, and nothing for a missing picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "game/util/GameUtils.h"
#include "graphics/context/Graphics.h"
#include "graphics/context/Image.h"
#include "shell/minigames/BoardPictures.h"

using namespace board_pictures;

namespace {

// Records the bounds, texture corner, colour and mode of each quad drawn.
class QuadTarget : public Image {
public:
    // At 256 by 256 the target is larger than the farthest edge these tests draw to (61), so the
    // quads lie wholly inside it and the recorded bounds are the full ones.
    QuadTarget() {
        mWidth = 256;
        mHeight = 256;
    }
    struct Quad {
        float left, top, right, bottom;
        float firstU, firstV;  // texture coordinates of the first corner (top-left of the quad)
        uint32_t colour;
        int32_t mode;
    };
    // One call gives one entry in quads, so the vector's size counts the draws. The bounds are
    // taken over all the vertices, and the texture corner and colour only from v[0]. A mirrored
    // picture therefore keeps its bounds and shows up in firstU alone.
    void BlitTriangles(Image*, const TriVertex* v, int32_t triangles, const IntRect&, const RgbaColor&,
                       int32_t drawMode, float, float, bool) override {
        // The box starts with no size at the first vertex, so the loop below can begin at vertex
        // 1. At least one triangle has to be passed, as v[0] is read before any count is looked
        // at.
        Quad q{v[0].x, v[0].y, v[0].x, v[0].y, v[0].u, v[0].v, v[0].color, drawMode};
        for (int32_t i = 1; i < 3 * triangles; ++i) {
            q.left = std::min(q.left, v[i].x);
            q.right = std::max(q.right, v[i].x);
            q.top = std::min(q.top, v[i].y);
            q.bottom = std::max(q.bottom, v[i].y);
        }
        quads.push_back(q);
    }
    std::vector<Quad> quads;
};

// A picture of four cells, each 11 x 7 (odd on both axes).
struct FourCells : Image {
    // The sheet is 11 x 28 and its cells are stacked downwards: 28 / 4 = 7 high. Cell n thus
    // begins at v = n / 4, which the tests use to tell which cell was drawn.
    FourCells() {
        mWidth = 11;
        mHeight = 28;
        SetImageCellCount(this, 4);
    }
};

TEST(BoardPicturesTest, PlacementsPutTheCellWhereEachPromises) {
    FourCells strip;
    struct Case {
        const char* name;
        // The placement under test with its arguments bound, so the loop below can run them all
        // alike. The expected edges follow from the 11 x 7 cell: doubled it is 22 x 14, and half
        // of that on each side of 50 gives 39 to 61 and 43 to 57.
        std::function<void(Graphics*, Image*)> draw;
        float left, top, right, bottom;
    } cases[] = {
        {"top-left", [](Graphics* g, Image* i) { DrawAt(g, i, 10.0f, 20.0f, White(255)); }, 10, 20, 21, 27},
        {"centred", [](Graphics* g, Image* i) { DrawCentred(g, i, 50.0f, 50.0f, 1.0f, White(255)); },
         44.5f, 46.5f, 55.5f, 53.5f},
        {"centred doubled", [](Graphics* g, Image* i) { DrawCentred(g, i, 50.0f, 50.0f, 2.0f, White(255)); },
         39, 43, 61, 57},
        {"stretched", [](Graphics* g, Image* i) { DrawCentred(g, i, 50.0f, 50.0f, 2.0f, 1.0f, White(255)); },
         39, 46.5f, 61, 53.5f},
        // Whole-pixel halves: 11 / 2 = 5 and 7 / 2 = 3, so the odd pixel falls right and down.
        {"around centre", [](Graphics* g, Image* i) { DrawAroundCentre(g, i, 50.0f, 50.0f, White(255)); },
         45, 47, 56, 54},
    };
    // Each case draws into a target of its own, so a size of one means that this placement drew
    // exactly once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuadTarget target;
        Graphics g(&target);
        c.draw(&g, &strip);
        ASSERT_EQ(target.quads.size(), 1u);
        const QuadTarget::Quad& q = target.quads[0];
        EXPECT_FLOAT_EQ(q.left, c.left);
        EXPECT_FLOAT_EQ(q.top, c.top);
        EXPECT_FLOAT_EQ(q.right, c.right);
        EXPECT_FLOAT_EQ(q.bottom, c.bottom);
        // No cell is passed in these cases, so the texture corner must be that of cell 0,
        // unmirrored.
        EXPECT_FLOAT_EQ(q.firstU, 0.0f);
        EXPECT_FLOAT_EQ(q.firstV, 0.0f);
    }
}

TEST(BoardPicturesTest, ANegativeHorizontalScaleMirrorsInTheSamePlace) {
    FourCells strip;
    QuadTarget target;
    Graphics g(&target);
    // The size comes from the scale without its sign: 11 * 2 = 22 wide, so 39 to 61 just as for a
    // scale of 2. Only the texture runs the other way.
    DrawCentred(&g, &strip, 50.0f, 50.0f, -2.0f, 1.0f, White(255));
    ASSERT_EQ(target.quads.size(), 1u);
    const QuadTarget::Quad& q = target.quads[0];
    EXPECT_FLOAT_EQ(q.left, 39.0f);
    EXPECT_FLOAT_EQ(q.right, 61.0f);
    EXPECT_FLOAT_EQ(q.firstU, 1.0f);  // the left edge shows the cell's right edge
}

TEST(BoardPicturesTest, CellModeAndColourReachTheTarget) {
    FourCells strip;
    // The three draws below share this target, so quads 0, 1 and 2 stand in the order of the
    // calls.
    QuadTarget target;
    Graphics g(&target);
    DrawCentred(&g, &strip, 50.0f, 50.0f, 1.0f, RgbaColor(64, 64, 64, 200), kModeShapeAdded, 2);
    DrawAt(&g, &strip, 0.0f, 0.0f, White(300), kModeAdditive, 3);
    // This placement takes the cell right after the colour and no mode: the 1 is the cell, so v
    // starts at 1 / 4 and the mode stays normal. The alpha of -5 must end as 0, not wrap round to
    // a high value.
    DrawAroundCentre(&g, &strip, 50.0f, 50.0f, White(-5), 1);
    ASSERT_EQ(target.quads.size(), 3u);
    EXPECT_FLOAT_EQ(target.quads[0].firstV, 0.5f);
    EXPECT_EQ(target.quads[0].mode, kModeShapeAdded);
    EXPECT_EQ(target.quads[0].colour, RgbaColor(64, 64, 64, 200).ToArgb());
    EXPECT_FLOAT_EQ(target.quads[1].firstV, 0.75f);
    EXPECT_EQ(target.quads[1].mode, kModeAdditive);
    EXPECT_EQ(target.quads[1].colour, RgbaColor(255, 255, 255, 255).ToArgb());  // alpha clamped
    EXPECT_FLOAT_EQ(target.quads[2].firstV, 0.25f);
    EXPECT_EQ(target.quads[2].mode, kModeNormal);
    EXPECT_EQ(target.quads[2].colour, RgbaColor(255, 255, 255, 0).ToArgb());
}

// Callers may pass a picture that failed to load. Both forms of DrawCentred are tried, the second
// with a negative scale, because each must cope with null before it measures the picture.
TEST(BoardPicturesTest, AMissingPictureDrawsNothingAndMeasuresZero) {
    QuadTarget target;
    Graphics g(&target);
    DrawAt(&g, nullptr, 0.0f, 0.0f, White(255));
    DrawCentred(&g, nullptr, 0.0f, 0.0f, 1.0f, White(255));
    DrawCentred(&g, nullptr, 0.0f, 0.0f, -1.0f, 1.0f, White(255));
    DrawAroundCentre(&g, nullptr, 0.0f, 0.0f, White(255));
    EXPECT_TRUE(target.quads.empty());
    EXPECT_EQ(CellWidth(nullptr), 0);
    EXPECT_EQ(CellHeight(nullptr), 0);
    FourCells strip;
    EXPECT_EQ(CellWidth(&strip), 11);
    // The height is that of one cell, 7, not the 28 of the whole sheet.
    EXPECT_EQ(CellHeight(&strip), 7);
}

}  // namespace
