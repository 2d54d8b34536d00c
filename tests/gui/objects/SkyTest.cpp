// The map's sky: its four pictures from the image table, its size and its drawing.
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/objects/sObjSky.h"
#include "tests/gui/objects/ObjectTestSupport.h"

namespace gui_objects_test {
namespace {

using SkyTest = ObjectTest;

// Equal but for the blender's rounding of a channel.
bool NearColour(uint32_t a, uint32_t b) {
    // The shifts are 0, 8 and 16, so alpha is not compared. A channel may be off by 2: 0xBE passes
    // for 0xC0, 0xBD does not.
    for (int shift = 0; shift < 24; shift += 8) {
        const int x = int((a >> shift) & 0xFF), y = int((b >> shift) & 0xFF);
        if (x - y > 2 || y - x > 2) return false;
    }
    return true;
}

TEST_F(SkyTest, DrawsTheSkyPictureAtTheOriginUnlessHidden) {
    AddPicture("map_sky", 4, 3, 1, 1, [](int32_t, int32_t) { return 0xFF2040C0u; });
    AddPicture("map_sun", 2, 2);
    sObjSky& sky = Make<sObjSky>("sky", Box(50, 60, 1, 1));
    ASSERT_NE(sky.GetSky(), nullptr);
    ASSERT_NE(sky.GetSun(), nullptr);
    EXPECT_EQ(sky.GetMoon(), nullptr);  // no such key
    EXPECT_TRUE(sky.GetAnimations().empty());
    // The size comes from the sky picture, 4 x 3, while the corner (50, 60) stays.
    sky.ResetSize();
    EXPECT_EQ(sky.GetRestCorners(), Box(50, 60, 4, 3));

    MemoryImage target;
    target.Create(8, 8);
    Graphics g(&target);
    sky.SetVisible(false);
    sky.Draw(&g);
    // Still black, so the hidden sky drew nothing here.
    EXPECT_EQ(target.GetBits()[0] & 0xFFFFFFu, 0u);
    sky.SetVisible(true);
    // The quad starts at (50, 60), outside this target of 8 x 8. Colour at pixel 0 shows that
    // drawing ignores that corner.
    sky.Draw(&g);
    EXPECT_TRUE(NearColour(target.GetBits()[0], 0x2040C0u)) << std::hex << target.GetBits()[0];
    EXPECT_EQ(target.GetBits()[5] & 0xFFFFFFu, 0u);  // beyond the picture's width of 4
}

TEST_F(SkyTest, ReleasedImagesLeaveTheSizeAlone) {
    AddPicture("map_sky", 40, 30);
    AddPicture("map_star", 5, 5);
    sObjSky& sky = Make<sObjSky>("sky", Box(1, 2, 3, 4));
    ASSERT_TRUE(IsImageLoaded("map_star"));
    // Releasing gives back the star as well as the sky picture.
    sky.ReleaseImages();
    EXPECT_FALSE(IsImageLoaded("map_sky"));
    EXPECT_FALSE(IsImageLoaded("map_star"));
    EXPECT_EQ(sky.GetSky(), nullptr);
    // Without a sky picture there is no size to take, so the corners stay as they were instead of
    // shrinking to nothing.
    sky.ResetSize();
    EXPECT_EQ(sky.GetRestCorners(), Box(1, 2, 3, 4));
}

}  // namespace
}  // namespace gui_objects_test
