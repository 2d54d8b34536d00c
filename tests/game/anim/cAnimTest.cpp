// Frame animations read from INI sections: timing, once / loop / reverse playback, the
// [default] fall-back, relative positions across animation sets, geometry and polygons, and
// drawing through the published view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/anim/cSprite.h"
#include "game/util/cImageCache.h"
#include "game/world/WorldView.h"
#include "graphics/context/Graphics.h"
#include "tests/support/FakeGuiServices.h"
#include "tests/support/TempDir.h"

using testing_support::TempDir;

namespace {

// Fixture shared by the animation tests: fake GUI services supply picture sizes, each test writes
// its own INI text, and definitions take their images from the global image cache. The cache and
// the published world view outlive a single test, so both are reset on either side of it.
class cAnimTest : public testing::Test {
protected:
    void SetUp() override {
        // The sizes fix the cell arithmetic below: walk cut into 10 rows gives cells of 32 by 32,
        // wave cut into 4 gives 20 by 20. The keys have no extension, although the INI texts name
        // .tga files.
        services.images["data\\anim\\walk"] = {32, 320};
        services.images["data\\anim\\wave"] = {20, 80};
        cImageCache::Reset();
        PublishedWorldView() = WorldView();
    }
    void TearDown() override {
        // The definitions local to a test body are already destroyed here, so the cache is emptied
        // after its users have gone.
        cImageCache::ReleaseAll();
        PublishedWorldView() = WorldView();
    }
    // A new file each time: the INI reader keeps the last file it read.
    std::string WriteIni(const std::string& text) {
        return dir.WriteFile("anim" + std::to_string(++files) + ".ini", text);
    }
    // Returns the definition by value, so the hold on the cached image has to pass to the caller
    // without being counted twice or given back early.
    cAnimDef Load(const std::string& text, const std::string& section) {
        cAnimDef def;
        def.LoadFromIni(WriteIni(text), section);
        return def;
    }
    FakeGuiServices services;
    TempDir dir;
    int files = 0;
};

// Counts steps until Step reports an end or a wrap.
int StepsToEnd(cAnimCursor& cursor, int limit = 100000) {
    // The result counts from 1 and includes the step that reported the end. With no end within the
    // limit it is -1, which no count can equal, so a stuck cursor fails the comparison instead of
    // hanging the test.
    for (int i = 1; i <= limit; ++i) {
        if (cursor.Step()) return i;
    }
    return -1;
}

// The duration is the time divided by ten and covers the whole pass, not one frame: 1000 gives
// 100. A frame is 1024 position units, so the step is 10 * 1024 / 100 = 102.4, cut to 102.
TEST_F(cAnimTest, LoopingPassOfTenFramesInOneSecond) {
    cAnimDef def = Load("[walk]\nname=data\\anim\\walk.tga\nframes=10\ntime=1000\n", "walk");
    ASSERT_NE(def.image, nullptr);
    EXPECT_EQ(def.image->mNumRows, 10);
    EXPECT_EQ(def.duration, 100);
    EXPECT_EQ(def.boxSize.x, 32) << "box size 0 takes the cell size";
    EXPECT_EQ(def.boxSize.y, 32);
    cAnimCursor cursor;
    cursor.SetDef(&def, 0, true);
    EXPECT_EQ(cursor.step, 102);
    cursor.Start(true, false, 0);
    // The cut step makes the pass one step longer than the duration: 100 steps reach 10200, still
    // short of 10240, and the 101st reaches 10302.
    EXPECT_EQ(StepsToEnd(cursor), 101);
    // A loop subtracts the length of the pass instead of going to zero, so the 62 units of
    // overshoot carry into the next pass.
    EXPECT_EQ(cursor.position, 101 * 102 - 10240);
    EXPECT_EQ(cursor.loopCount, 1);
    EXPECT_EQ(cursor.GetFrame(), 0);
}

TEST_F(cAnimTest, OnceStopsOnTheLastFrameAndKeepsReportingTheEnd) {
    cAnimDef def = Load("[a]\nname=data\\anim\\walk.tga\nframes=10\ntime=100\n", "a");
    cAnimCursor cursor;
    cursor.SetDef(&def, 0, true);
    cursor.Start(false, false, 0);
    // Time 100 gives duration 10 and a step of 1024, exactly one frame. The tenth step would reach
    // 10240, which is frame 10 and outside 0 to 9, so the position is held one unit lower.
    EXPECT_EQ(StepsToEnd(cursor), 10);
    EXPECT_EQ(cursor.position, 10 * 1024 - 1);
    EXPECT_EQ(cursor.GetFrame(), 9);
    EXPECT_TRUE(cursor.Step());
    EXPECT_TRUE(cursor.Step());
    EXPECT_EQ(cursor.GetFrame(), 9);

    cursor.Start(false, true, 0);
    EXPECT_EQ(cursor.GetFrame(), 9) << "backward starts on the last frame";
    // Backward playback takes as many steps as forward: the tenth would go below zero and is held
    // at 0, where further steps keep reporting the end.
    EXPECT_EQ(StepsToEnd(cursor), 10);
    EXPECT_EQ(cursor.position, 0);
    EXPECT_TRUE(cursor.Step());
}

// Two cases that look alike but answer differently: a definition with zero time stays on its start
// frame and never reports an end, while a cursor with no definition or no image reports the end at
// once.
TEST_F(cAnimTest, StandingStillAndNotPlaying) {
    cAnimDef still = Load("[a]\nname=data\\anim\\walk.tga\nframes=10\ntime=0\n", "a");
    cAnimCursor cursor;
    cursor.SetDef(&still, 0, true);
    EXPECT_EQ(cursor.step, 0);
    cursor.Start(true, false, 3);
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(cursor.Step());
    EXPECT_EQ(cursor.GetFrame(), 3);

    cAnimCursor idle;
    EXPECT_TRUE(idle.Step()) << "no definition";
    cAnimDef noImage = Load("[a]\nframes=10\ntime=100\n", "a");
    idle.SetDef(&noImage, 0, true);
    idle.Start(true, false, 0);
    EXPECT_TRUE(idle.Step()) << "no image";
}

// The reverse key turns round the direction asked of Start, so a forward request sets the backward
// flag and begins on frame 9.
TEST_F(cAnimTest, ReverseDefinitionStartedForwardPlaysBackward) {
    cAnimDef def = Load("[a]\nname=data\\anim\\walk.tga\nframes=10\ntime=100\nreverse=1\n", "a");
    cAnimCursor cursor;
    cursor.SetDef(&def, 0, true);
    cursor.Start(true, false, 0);
    EXPECT_NE(cursor.flags & kCursorBackward, 0);
    EXPECT_EQ(cursor.GetFrame(), 9);
    cursor.Step();
    EXPECT_EQ(cursor.GetFrame(), 8);
}

// An empty value counts as missing, so both look in [default] first and become 0 only when that
// has nothing either. Here frames is empty and time is absent in [a], and the two still come out
// as 10 and 500 / 10 = 50.
TEST_F(cAnimTest, EmptyValuesFallBackToTheDefaultSection) {
    const std::string text =
        "[default]\nframes=10\ntime=500\nsprx=-16\nbbys=7\n"
        "[a]\nname=data\\anim\\walk.tga\nframes=\nsprx=\nspry=\nbbys=\nbx0=\n";
    cAnimDef def = Load(text, "a");
    EXPECT_EQ(def.frames, 10);
    EXPECT_EQ(def.duration, 50) << "a missing key falls back too";
    EXPECT_EQ(def.spriteOffset.x, -16);
    EXPECT_EQ(def.spriteOffset.y, 0) << "missing in [default] as well";
    EXPECT_EQ(def.boxSize.y, 7);
    EXPECT_EQ(def.polygon[0].x, 0.0f);

    cAnimDef noDefault = Load("[a]\nname=data\\anim\\wave.tga\nframes=\ntime=\n", "a");
    EXPECT_EQ(noDefault.frames, 0);
    EXPECT_EQ(noDefault.duration, 0);
    EXPECT_EQ(noDefault.image->mNumRows, 1) << "no frame count leaves the cell rows";
}

// Numbers too large for a field wrap to its width: 70000 becomes 4464, -50 / 10 = -5 becomes 65531
// and 40000 becomes -25536. Text that is no number reads as 0.
TEST_F(cAnimTest, HostileValuesStayInTheirFields) {
    const std::string text =
        "[a]\nname=data\\anim\\walk.tga\nframes=70000\ntime=-50\nsprx=40000\n"
        "reverse=300\nbbx=abc\nbx1=1e39\n";
    cAnimDef def = Load(text, "a");
    EXPECT_EQ(def.frames, static_cast<uint16_t>(70000));
    EXPECT_EQ(def.duration, static_cast<uint16_t>(-5));
    EXPECT_EQ(def.spriteOffset.x, static_cast<int16_t>(40000));
    EXPECT_EQ(def.boxPos.x, 0);
    cAnimCursor cursor;
    cursor.SetDef(&def, 0, true);
    cursor.Start(true, false, 0);
    // The stepping and the drawing below have no expectation of their own; they only have to
    // return with these values in place.
    for (int i = 0; i < 100; ++i) cursor.Step();
    cSprite sprite;
    sprite.SetAnimSet(&def, 1);
    sprite.Play(0, true, false, true, true, 0);
    Image target;
    Graphics g(&target);
    const RgbaColor white[4];
    sprite.Draw(&g, Vector2(), white, 0);
}

TEST_F(cAnimTest, ADefinitionHoldsOneUseOfItsImage) {
    const std::string file = WriteIni("[a]\nname=data\\anim\\walk.tga\n[b]\nname=data\\anim\\wave.tga\n");
    cAnimDef def;
    def.LoadFromIni(file, "a");
    def.LoadFromIni(file, "a");
    EXPECT_EQ(cImageCache::Find("data\\anim\\walk.tga")->useCount, 1) << "a reload gives the old use back";
    // Moving hands over the single use and leaves the source without an image, so only one of the
    // two objects can give it back.
    cAnimDef moved(std::move(def));
    EXPECT_EQ(def.image, nullptr);
    // Loading another section releases walk first, and as this was its last use the entry leaves
    // the cache.
    moved.LoadFromIni(file, "b");
    EXPECT_EQ(cImageCache::Find("data\\anim\\walk.tga"), nullptr);
    moved.ReleaseImage();
    EXPECT_EQ(cImageCache::EntryCount(), 0u);
}

TEST_F(cAnimTest, SwitchingAnimationSetsKeepsTheRelativePosition) {
    const std::string file = WriteIni(
        "[ten]\nname=data\\anim\\walk.tga\nframes=10\ntime=1000\n"
        "[four]\nname=data\\anim\\wave.tga\nframes=4\ntime=400\n"
        "[none]\nname=data\\anim\\wave.tga\ntime=400\n");
    cAnimDef ten[1], four[1], none[1];
    ten[0].LoadFromIni(file, "ten");
    four[0].LoadFromIni(file, "four");
    none[0].LoadFromIni(file, "none");
    cSprite sprite;
    sprite.SetAnimSet(ten, 1);
    sprite.Play(0, true, false, true, true, 5);
    EXPECT_EQ(sprite.Cursor().position, 5 * 1024);
    // The position is carried over as a share of the whole pass: 5 of 10 frames is one half, which
    // is frame 2 of 4.
    sprite.SetAnimSet(four, 1);
    EXPECT_EQ(sprite.Cursor().position, 2 * 1024) << "half-way stays half-way";
    EXPECT_EQ(sprite.GetDef(), &four[0]);
    sprite.SetAnimSet(none, 1);
    // The set just left has no frames key, so its pass has length 0 and there is no share to carry
    // over.
    sprite.SetAnimSet(ten, 1);
    EXPECT_EQ(sprite.Cursor().position, 0) << "from a definition without frames: the start";
}

TEST_F(cAnimTest, PlayRestartsOnlyWhenAsked) {
    const std::string file = WriteIni("[a]\nname=data\\anim\\walk.tga\nframes=10\ntime=100\n");
    cAnimDef defs[2];
    defs[0].LoadFromIni(file, "a");
    defs[1].LoadFromIni(file, "a");
    cSprite sprite;
    sprite.SetAnimSet(defs, 2);
    sprite.Play(0, true, false, true, true, 0);
    for (int i = 0; i < 3; ++i) sprite.Step();
    // Three steps of 1024 have brought the cursor to frame 3, so a restart would show as frame 0.
    sprite.Play(0, true, false, false, false, 0);
    EXPECT_EQ(sprite.Cursor().GetFrame(), 3) << "same animation, same flags: nothing";
    sprite.Play(1, true, false, false, false, 0);
    EXPECT_EQ(sprite.GetIndex(), 1);
    EXPECT_EQ(sprite.Cursor().GetFrame(), 3) << "same flags without forceStart keep the position";
    sprite.Play(1, false, false, false, false, 0);
    EXPECT_EQ(sprite.Cursor().GetFrame(), 0) << "other flags start again";
    sprite.Play(7, true, false, true, true, 0);
    EXPECT_FALSE(sprite.HasDef()) << "an index outside the array plays nothing";
    EXPECT_TRUE(sprite.Step());
}

TEST_F(cAnimTest, MirroredGeometryAndPolygon) {
    const std::string text =
        "[a]\nname=data\\anim\\wave.tga\nframes=4\nsprx=-10\nspry=-20\nflip_dx=3\nflip_dy=5\n"
        "bbx=-6\nbby=-8\nbbxs=12\nbbys=8\n"
        "bx0=1\nby0=2\nbx1=3\nby1=-4\nbx2=-5\nby2=-6\nbx3=-7\nby3=8\nbx4=-9\nby4=10\n";
    cAnimDef def = Load(text, "a");
    cAnimCursor cursor;
    cursor.SetDef(&def, 0, true);
    Vector2 boxPos, boxSize, offset, size;
    cursor.scale.x = cursor.scale.y = 2.0f;
    cursor.GetFrameGeometry(boxPos, boxSize, offset, size, false);
    EXPECT_EQ(size, Vector2(40, 40));
    // The sprite offset and the cell size follow the scale, (-10, -20) and (20, 20) doubled, while
    // the box position stays as read from the file.
    EXPECT_EQ(offset, Vector2(-20, -40));
    EXPECT_EQ(boxPos, Vector2(-6, -8));
    cursor.GetFrameGeometry(boxPos, boxSize, offset, size, true);
    EXPECT_EQ(boxSize, Vector2(24, 16));
    cursor.scale.x = cursor.scale.y = 1.0f;
    cursor.flags = kCursorMirrorX | kCursorMirrorY;
    // Mirroring swaps the margins between picture and box. The picture's right edge is 10 and the
    // box's is 6, so the margin of 4 moves to the left of the box edge at -6, giving -10, and
    // flip_dx adds 3.
    cursor.GetFrameGeometry(boxPos, boxSize, offset, size, true);
    // x: -6 - ((-10 + 20) - (-6 + 12)) + 3 = -7; y: -8 - ((-20 + 20) - (-8 + 8)) + 5 = -3.
    EXPECT_EQ(offset, Vector2(-7, -3));

    // L = -6, T = -8, R = 6, B = 0.
    const Vector2 p[5] = {{-5, -6}, {-3, -4}, {1, -6}, {-1, 0}, {-3, 2}};
    // Mirroring one axis would reverse the turning direction of the outline, so those cases list
    // the points backward. Mirroring both restores it, and the order is only rotated.
    struct Case {
        uint8_t flags;
        int order[5];
        bool mx, my;
    } cases[] = {
        {0, {0, 1, 2, 3, 4}, false, false},
        {kCursorMirrorX, {4, 3, 2, 1, 0}, true, false},
        {kCursorMirrorY, {1, 0, 4, 3, 2}, false, true},
        {kCursorMirrorX | kCursorMirrorY, {2, 3, 4, 0, 1}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.flags));
        cursor.flags = c.flags;
        Vector2 polygon[5];
        cursor.GetPolygon(polygon);
        for (int i = 0; i < 5; ++i) {
            Vector2 expected = p[c.order[i]];
            // A mirrored point is reflected within the box, L + R - x, so -5 becomes 5; the y line
            // does the same with T + B.
            if (c.mx) expected.x = -6 + 6 - expected.x;
            if (c.my) expected.y = -8 + 0 - expected.y;
            EXPECT_EQ(polygon[i], expected) << i;
        }
    }
}

// Records the triangles a drawing context sends to its target.
class TriangleTarget : public Image {
public:
    TriangleTarget() {
        mWidth = mHeight = 1024;
    }
    void BlitTriangles(Image*, const TriVertex* v, int32_t count, const IntRect&,
                       const RgbaColor&, int32_t, float, float, bool) override {
        // The count is in triangles, hence three vertices each. Every call replaces the stored
        // list, so a test sees only the last one.
        vertices.assign(v, v + 3 * count);
    }
    std::vector<TriVertex> vertices;
};

TEST_F(cAnimTest, DrawPlacesTheFrameThroughThePublishedView) {
    cAnimDef def = Load("[a]\nname=data\\anim\\walk.tga\nframes=10\ntime=1000\nsprx=-16\nspry=-32\n", "a");
    cSprite sprite;
    sprite.SetAnimSet(&def, 1);
    sprite.Play(0, true, false, true, true, 2);
    WorldView view;
    // World points reach the screen as (point - centre) * scale + halfSize: the right edge is (132
    // - 100) * 0.5 + 512 = 528.
    view.scale = 0.5f;
    view.centre = Vector2(100, 200);
    view.halfSize = Vector2(512, 384);
    PublishedWorldView() = view;
    TriangleTarget target;
    Graphics g(&target);
    const RgbaColor white[4];
    sprite.Draw(&g, Vector2(116, 232), white, 0);
    ASSERT_EQ(target.vertices.size(), 6u);
    // Picture from (100, 200) to (132, 232): on screen (512, 384) to (528, 400).
    EXPECT_FLOAT_EQ(target.vertices[0].x, 512);
    EXPECT_FLOAT_EQ(target.vertices[0].y, 384);
    EXPECT_FLOAT_EQ(target.vertices[2].x, 528);
    EXPECT_FLOAT_EQ(target.vertices[2].y, 400);
    EXPECT_FLOAT_EQ(target.vertices[0].v, 0.2f) << "frame 2 of 10";
}

// Directions d and 8 - d share one drawing, so 5, 6 and 7 show 3, 2 and 1 mirrored; 0 and 4 have
// no partner.
TEST(GetCustomerAnimMappingTest, FiveDrawnDirectionsThreeMirrored) {
    const int drawn[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    for (int d = 0; d < 8; ++d) {
        int anim = -1;
        bool mirrored = false;
        GetCustomerAnimMapping(d, anim, mirrored);
        EXPECT_EQ(anim, drawn[d]) << d;
        EXPECT_EQ(mirrored, d >= 5) << d;
    }
}

}  // namespace
