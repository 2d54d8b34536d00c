// Sprites: the cel animation in its three modes and both directions with the single-precision
// cel timing, the refusals, the additive mode; clouds and water scroll and never animate;
// game sprites: the highlight picture pixel by pixel and sparkles on opaque pixels only.
#include <utility>

#include "graphics/context/Graphics.h"
#include "gui/objects/sObjCloud.h"
#include "gui/objects/sObjGameSprite.h"
#include "gui/objects/sObjSprite.h"
#include "gui/objects/sObjWater.h"
#include "tests/gui/objects/ObjectTestSupport.h"

namespace gui_objects_test {
namespace {

using Cel = std::pair<int32_t, int32_t>;

// Cels are written as (column, row), both counted from 1, so the first cel is (1, 1).
class SpriteTest : public ObjectTest {
protected:
    // Updates until the cel changes or the animation stops; the number of updates it took.
    static int32_t UpdatesToNextCel(sObjSprite& s, int32_t limit = 1000) {
        const Cel before{s.GetColumn(), s.GetRow()};
        // A stop ends the count as well as a new cel, so callers ask whether the animation is
        // still playing. The limit keeps a sprite that stays on its cel from looping for ever, and
        // -1 reports that.
        for (int32_t n = 1; n <= limit; ++n) {
            s.Update(n);
            if (Cel{s.GetColumn(), s.GetRow()} != before || !s.IsCellAnimationPlaying()) return n;
        }
        return -1;
    }
    static std::vector<Cel> Walk(sObjSprite& s, int32_t steps) {
        // The list starts with the cel shown before any update, so n steps give up to n + 1
        // entries.
        std::vector<Cel> cels{{s.GetColumn(), s.GetRow()}};
        for (int32_t i = 0; i < steps && s.IsCellAnimationPlaying(); ++i) {
            UpdatesToNextCel(s);
            // When the animation ends, the last cel is already in the list. Without this check it
            // would be entered a second time.
            if (s.IsCellAnimationPlaying()) cels.push_back({s.GetColumn(), s.GetRow()});
        }
        return cels;
    }
};

TEST_F(SpriteTest, CelAnimationModesAndDirections) {
    AddPicture("sheet", 160, 40, 4, 2);
    struct Case {
        const char* mode;
        const char* step;
        int32_t steps;
        std::vector<Cel> cels;
    };
    // A step of -1 starts at the last cel, (4, 2), and runs toward (1, 1). `ONCE` stops after 8
    // cels although 20 steps are allowed. The circle goes from its last cel straight to its first.
    // Back and forth shows the end cel once before turning: (4, 2) is followed by (3, 2).
    const Case cases[] = {
        {"ONCE", "1", 20, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        {"ONCE", "-1", 20, {{4, 2}, {3, 2}, {2, 2}, {1, 2}, {4, 1}, {3, 1}, {2, 1}, {1, 1}}},
        {"RENDER_CIRCLE", "1", 9, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {1, 1}, {2, 1}}},
        {"RENDER_CIRCLE", "-1", 9, {{4, 2}, {3, 2}, {2, 2}, {1, 2}, {4, 1}, {3, 1}, {2, 1}, {1, 1}, {4, 2}, {3, 2}}},
        {"RENDER_PING_PONG", "1", 9, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {3, 2}, {2, 2}}},
    };
    for (const Case& c : cases) {
        sObjSprite& s = Make<sObjSprite>("spr", Box(0, 0, 40, 40),
                                         {{"_keyImg", "sheet"}, {"_fRateRenderAni", "8"},
                                          {"_sTypeRenderAni", c.mode}, {"_iVelRenderAni", c.step},
                                          {"_iPlayRenderAniYet", "1"}});
        EXPECT_EQ(Walk(s, c.steps), c.cels) << c.mode << " " << c.step;
    }
}

TEST_F(SpriteTest, BackAndForthTurnsAtTheFirstCelToo) {
    AddPicture("pair", 20, 10, 2, 1);
    // With 2 cels at rate 200 a cel lasts 0.01 seconds, so the sprite keeps meeting both ends
    // within a few updates.
    sObjSprite& s = Make<sObjSprite>("spr", Box(0, 0, 10, 10),
                                     {{"_keyImg", "pair"}, {"_fRateRenderAni", "200"},
                                      {"_sTypeRenderAni", "RENDER_PING_PONG"}, {"_iPlayRenderAniYet", "1"}});
    EXPECT_EQ(Walk(s, 5), (std::vector<Cel>{{1, 1}, {2, 1}, {1, 1}, {2, 1}, {1, 1}, {2, 1}}));
}

TEST_F(SpriteTest, EachCelShowsForCelsOverRateSeconds) {
    // 8 cels at rate 8: one second per cel, which a countdown of 0.01 steps in single
    // precision runs out on its 101st update.
    AddPicture("sheet", 160, 40, 4, 2);
    sObjSprite& s = Make<sObjSprite>("spr", Box(0, 0, 40, 40),
                                     {{"_keyImg", "sheet"}, {"_fRateRenderAni", "8"}});
    // Having an image and a rate is not enough: without `_iPlayRenderAniYet` the animation waits
    // for an explicit start.
    EXPECT_FALSE(s.IsCellAnimationPlaying());
    s.StartCellAnimation();
    EXPECT_FLOAT_EQ(s.GetCellTimer().duration, 1.0f);
    EXPECT_EQ(UpdatesToNextCel(s), 101);
    EXPECT_EQ(UpdatesToNextCel(s), 101);
    s.StopCellAnimation();
    // Three hundred updates would be enough for two more cels. After the stop the sprite stays on
    // column 3, where two changes had brought it.
    for (int32_t n = 0; n < 300; ++n) s.Update(n);
    EXPECT_EQ(s.GetColumn(), 3);
    EXPECT_FALSE(s.IsCellAnimationPlaying());
}

TEST_F(SpriteTest, SpritesThatNeverStepTheirCels) {
    AddPicture("single", 10, 10, 1, 1);
    AddPicture("sheet", 40, 10, 4, 1);
    // One cel only.
    sObjSprite& one = Make<sObjSprite>("a", Box(0, 0, 10, 10), {{"_keyImg", "single"}, {"_iPlayRenderAniYet", "1"}});
    // With one cel there is nothing to step to, so the request to play is refused.
    EXPECT_FALSE(one.IsCellAnimationPlaying());
    // A rate of 0 would make every cel last for ever: the sprite keeps its cel.
    sObjSprite& still = Make<sObjSprite>("b", Box(0, 0, 10, 10),
                                         {{"_keyImg", "sheet"}, {"_fRateRenderAni", "0"}, {"_iPlayRenderAniYet", "1"}});
    EXPECT_FALSE(still.IsCellAnimationPlaying());
    // A step setting of 0 runs but stays on its cel.
    sObjSprite& zero = Make<sObjSprite>("c", Box(0, 0, 10, 10),
                                        {{"_keyImg", "sheet"}, {"_iVelRenderAni", "0"}, {"_iPlayRenderAniYet", "1"}});
    // Unlike the rate of 0 above, this is not a refusal: the cel is simply advanced by nothing.
    for (int32_t n = 0; n < 200; ++n) zero.Update(n);
    EXPECT_EQ(zero.GetColumn(), 1);
    // No image.
    sObjSprite& none = Make<sObjSprite>("d", Box(0, 0, 10, 10), {{"_iPlayRenderAniYet", "1"}});
    // Without an image there are no cels to count, and the request to play has to be refused
    // rather than fail.
    EXPECT_FALSE(none.IsCellAnimationPlaying());
}

TEST_F(SpriteTest, DrawModeAndResetSize) {
    AddPicture("sheet", 160, 40, 4, 2);
    sObjSprite& add = Make<sObjSprite>("a", Box(5, 6, 1, 1), {{"_keyImg", "sheet"}, {"_sModeDraw", "ADD"}});
    sObjSprite& normal = Make<sObjSprite>("b", Box(0, 0, 1, 1), {{"_sModeDraw", "NORMAL"}});
    EXPECT_TRUE(add.IsAdditive());
    EXPECT_FALSE(normal.IsAdditive());
    // The size is that of one cel, not of the sheet: 160 / 4 = 40 by 40 / 2 = 20. The corner (5,
    // 6) stays.
    add.ResetSize();
    EXPECT_EQ(add.GetRestCorners(), Box(5, 6, 40, 20));
}

TEST_F(SpriteTest, ImageHoldsAreGivenBack) {
    AddPicture("sheet", 40, 10, 4, 1);
    // The key is applied twice on purpose. The hold taken the first time has to be given back when
    // the second replaces it, or a single release would leave the image loaded.
    sObjSprite& s = Make<sObjSprite>("a", Box(0, 0, 10, 10), {{"_keyImg", "sheet"}, {"_keyImg", "sheet"}});
    ASSERT_TRUE(IsImageLoaded("sheet"));
    // `TearDown` releases this sprite once more, so a second call with no image left must do no
    // harm.
    s.ReleaseImages();
    EXPECT_FALSE(IsImageLoaded("sheet"));
    EXPECT_EQ(s.GetImage(), nullptr);
}

TEST_F(SpriteTest, CloudsAndWaterScrollAndNeverAnimate) {
    AddPicture("sky", 64, 32);
    AddPicture("mask", 32, 32);
    // A named animation that is also asked to start at once, so that the cloud has something to
    // refuse.
    const Properties animation = {{"_iAniKey_spin", "3"}, {"_iAniRate_spin", "10"}, {"_sAnimYet", "spin"}};
    Properties cloudProps = {{"_keyImg", "sky"}, {"_fXVel", "0.25"}, {"_fYVel", "-0.5"}};
    cloudProps.insert(cloudProps.end(), animation.begin(), animation.end());
    sObjCloud& cloud = Make<sObjCloud>("cloud", Box(0, 0, 64, 32), cloudProps);
    sObjWater& water = Make<sObjWater>("water", Box(0, 0, 32, 32),
                                       {{"_keyImgMask", "mask"}, {"_keyImgTexture", "sky"}, {"_fXVel", "0.5"}});
    for (int32_t n = 1; n <= 4; ++n) {
        cloud.Update(n);
        water.Update(n);
    }
    // The offsets are sums of the velocity, 4 * 0.25 = 1 and 4 * -0.5 = -2. They are not wrapped
    // into 0 to 1.
    EXPECT_FLOAT_EQ(cloud.GetUOffset(), 1.0f);
    EXPECT_FLOAT_EQ(cloud.GetVOffset(), -2.0f);
    EXPECT_FLOAT_EQ(water.GetUOffset(), 2.0f);
    EXPECT_FALSE(cloud.IsAnimating());
    // The keys do not merely stay idle: no animation is created from them.
    EXPECT_TRUE(cloud.GetAnimations().empty());
    water.ReleaseImages();
    EXPECT_EQ(water.GetMask(), nullptr);
}

// A 10 x 10 picture, opaque except its top-left pixel.
uint32_t MostlyOpaque(int32_t x, int32_t y) { return x == 0 && y == 0 ? 0x00000000u : 0xFF3060C0u; }

TEST_F(SpriteTest, HighlightIsAWhiteInsetOnADarkSilhouette) {
    AddPicture("pic", 10, 10, 1, 1, MostlyOpaque);
    sObjGameSprite& s = Make<sObjGameSprite>("spr", Box(0, 0, 10, 10), {{"_keyImg", "pic"}});
    // Asking for the highlight has no effect while its picture does not exist.
    s.SetHighlighted(true);
    EXPECT_FALSE(s.IsHighlighted()) << "no highlight built yet";
    s.BuildHighlight();
    MemoryImage* h = s.GetHighlightImage();
    ASSERT_NE(h, nullptr);
    const uint32_t* bits = h->GetBits();
    // Pixels are stored row by row, 10 to a row.
    auto at = [&](int32_t x, int32_t y) { return bits[y * 10 + x]; };
    EXPECT_EQ(at(0, 0), 0x00000000u);   // transparent stays transparent
    // The silhouette is opaque black wherever the picture is opaque, whatever its colour was. The
    // white shape laid on top is smaller, so a black rim remains around it.
    EXPECT_EQ(at(1, 0), 0xFF000000u);   // the rim
    EXPECT_EQ(at(9, 9), 0xFF000000u);
    EXPECT_EQ(at(1, 5), 0xFF000000u);
    // The inner shape: white as the blender lays it over black (each channel 253 or more).
    auto white = [](uint32_t p) {
        return (p >> 24) == 0xFF && ((p >> 16) & 0xFF) >= 0xFD && ((p >> 8) & 0xFF) >= 0xFD && (p & 0xFF) >= 0xFD;
    };
    EXPECT_TRUE(white(at(5, 5))) << std::hex << at(5, 5);
    EXPECT_TRUE(white(at(3, 3)));
    EXPECT_TRUE(white(at(7, 7)));
    // The shrunk picture starts at (2, 2), and its first pixel is the transparent one. The black
    // silhouette shows through there.
    EXPECT_FALSE(white(at(2, 2))) << "the shrunk picture's transparent corner";
    // The same call as before the build now takes effect.
    s.SetHighlighted(true);
    EXPECT_TRUE(s.IsHighlighted());
}

TEST_F(SpriteTest, HighlightOfATinyPictureIsItsSilhouette) {
    AddPicture("dot", 4, 3, 1, 1, [](int32_t, int32_t) { return 0xFF102030u; });
    sObjGameSprite& s = Make<sObjGameSprite>("spr", Box(0, 0, 4, 3), {{"_keyImg", "dot"}});
    s.BuildHighlight();
    MemoryImage* h = s.GetHighlightImage();
    ASSERT_NE(h, nullptr);
    const uint32_t* bits = h->GetBits();
    // A picture of 4 x 3 has no room for the smaller white shape, so all 12 pixels keep the black
    // of the silhouette and none of the source colour.
    for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(bits[i], 0xFF000000u) << i;
}

TEST_F(SpriteTest, SparklesAppearOnlyOnOpaquePixels) {
    // Opaque only in the right half.
    AddPicture("half", 8, 8, 1, 1, [](int32_t x, int32_t) { return x >= 4 ? 0xFFFFFFFFu : 0u; });
    AddPicture("spark", 4, 4);
    sObjGameSprite& s = Make<sObjGameSprite>("spr", Box(100, 50, 8, 8), {{"_keyImg", "half"}});
    s.InitSparkles(6, 0.2f, 0.5f);
    ASSERT_EQ(s.GetSparkles().size(), 6u);
    // Fetching by key takes a hold on the image, and the call to `FreeImageByKey` at the end gives
    // it back.
    MemoryImage* spark = GetImageByKey("spark");
    s.StartSparkles(spark);
    int32_t lit = 0;
    for (int32_t n = 1; n <= 60; ++n) {
        s.Update(n);
        for (const sSparkle& sp : s.GetSparkles()) {
            // An idle sparkle has no place worth checking.
            if (!sp.timer.IsRunning()) continue;
            ++lit;
            // The picture is 8 wide in a box 8 wide at x 100, so its opaque columns 4 to 7 cover x
            // 104 up to 108.
            EXPECT_GE(sp.position.x, 104.0f);
            EXPECT_LT(sp.position.x, 108.0f);
            // The spark is 4 x 4 and centred on its position, so its corners lie 2 away.
            EXPECT_EQ(sp.quad[0].x, sp.position.x - 2.0f);
            EXPECT_EQ(sp.quad[2].y, sp.position.y + 2.0f);
            EXPECT_GE(sp.alpha, 0);
            EXPECT_LE(sp.alpha, 255);
        }
    }
    // Without this the test would pass even if no sparkle had ever lit and the checks above had
    // been skipped.
    EXPECT_GT(lit, 0);
    FreeImageByKey("spark");
}

TEST_F(SpriteTest, SparklesStayDarkOnATransparentPicture) {
    AddPicture("clear", 8, 8, 1, 1, [](int32_t, int32_t) { return 0u; });
    AddPicture("spark", 4, 4);
    sObjGameSprite& s = Make<sObjGameSprite>("spr", Box(0, 0, 8, 8), {{"_keyImg", "clear"}});
    s.InitSparkles(3, 0.2f, 0.5f);
    s.StartSparkles(GetImageByKey("spark"));
    // With no opaque pixel to land on, an update has to give up on placing a sparkle rather than
    // search on, and the timers stay idle.
    for (int32_t n = 1; n <= 50; ++n) s.Update(n);
    for (const sSparkle& sp : s.GetSparkles()) EXPECT_FALSE(sp.timer.IsRunning());
    FreeImageByKey("spark");
}

TEST_F(SpriteTest, GameSpriteKeys) {
    // A value of "0" leaves the vertex flag unset, while "yes", which is no number, sets it.
    // Without its key the static flag is off.
    sObjGameSprite& s = Make<sObjGameSprite>("spr", Box(0, 0, 8, 8),
                                             {{"_iGroup", "3"}, {"_iVertex", "0"}, {"_iStatic", "1"}});
    EXPECT_EQ(s.GetGroup(), 3);
    EXPECT_FALSE(s.IsVertex());
    EXPECT_TRUE(s.IsStatic());
    sObjGameSprite& t = Make<sObjGameSprite>("spr2", Box(0, 0, 8, 8), {{"_iVertex", "yes"}});
    EXPECT_TRUE(t.IsVertex());
    EXPECT_FALSE(t.IsStatic());
}

}  // namespace
}  // namespace gui_objects_test
