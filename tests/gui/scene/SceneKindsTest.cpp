// The node kinds: a sprite's cel on its quad, a text's window of characters, a sound's
// instance from key to key, and a polygon that only the 3D path fills.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/scene/ScenePolygon.h"
#include "gui/scene/SceneSound.h"
#include "gui/scene/SceneSprite.h"
#include "gui/scene/SceneText.h"
#include "gui/scene/TransformedDrawing.h"
#include "raster/TriangleStrip.h"
#include "tests/graphics/ImageFontFixture.h"
#include "tests/support/FakeSceneServices.h"

namespace {

// Builds a key the way the loader's attributes would, except that the frame is set directly. A
// refused attribute marks the test as failed but the key is still returned, so use it only with
// names that KeyType knows.
template <class KeyType>
std::shared_ptr<KeyType> MakeKey(int32_t frame, const std::vector<std::pair<std::string, std::string>>& attributes) {
    auto key = std::make_shared<KeyType>();
    key->frame = frame;
    for (const auto& [name, value] : attributes) EXPECT_TRUE(key->SetAttribute(name, value)) << name;
    return key;
}

// A sprite sheet of 4 × 2 cels of 10 × 10, each one solid colour: red grows with the column,
// blue with the row.
uint32_t CelColour(int column, int row) { return 0xFF000000u | (0x30u + 0x40u * column) << 16 | (0x40u + 0x80u * row); }

// The software triangle path modulates by the vertex colour, which may round a channel by one.
bool NearColour(uint32_t a, uint32_t b) {
    // Compares the four channels one by one, so a carry between channels cannot hide a difference.
    // A gap of 2 passes and 3 fails, while neighbouring cels are at least 0x40 apart and cannot be
    // confused.
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>(a >> shift & 0xFF), cb = static_cast<int>(b >> shift & 0xFF);
        if (ca - cb > 2 || cb - ca > 2) return false;
    }
    return true;
}

// The services keep only the address of the sheet, so the caller must hold the returned image for
// as long as sprites use it.
MemoryImage MakeSheet() {
    InitSpanFunctionTable();  // the software triangle path
    std::vector<uint32_t> pixels(40 * 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) pixels[static_cast<size_t>(y * 40 + x)] = CelColour(x / 10, y / 10);
    MemoryImage sheet(nullptr);
    sheet.SetBits(pixels.data(), 40, 20, true);
    // The image itself carries the cel layout; with 4 columns and 2 rows, each cel of the 40 × 20
    // sheet is 10 × 10.
    sheet.mNumCols = 4;
    sheet.mNumRows = 2;
    return sheet;
}

TEST(SceneSprite, DrawsTheKeysCelOnTheQuad) {
    FakeSceneServices services;
    MemoryImage sheet = MakeSheet();
    // Registered before the texture is set, because SetAttribute looks the image up at once, as
    // the check on GetImage shows.
    services.resourceImages["IMAGE_SHEET"] = &sheet;

    SceneSprite sprite;
    ASSERT_TRUE(sprite.SetAttribute("texture", "IMAGE_SHEET"));
    ASSERT_EQ(sprite.GetImage(), &sheet);
    const std::vector<std::pair<std::string, std::string>> key = {
        {"quad", "0; 0; 40; 0; 40; 20; 0; 20"}, {"texture_cell", "2; 1"}, {"position", "5; 4"}};
    // Two equal keys give the player a span to run over while every value stays the same.
    sprite.GetAnimation().InsertKey(MakeKey<SceneSpriteKey>(0, key));
    sprite.GetAnimation().InsertKey(MakeKey<SceneSpriteKey>(1, key));
    ASSERT_TRUE(sprite.GetPlayer().Play(false));
    // Applies the key's values to the node without letting time pass; drawing uses what the update
    // left there.
    sprite.UpdateTree(0);

    // The quad is 40 × 20 and moved by (5, 4), so it covers x from 5 to 45 and y from 4 to 24. The
    // three points checked lie near two opposite corners and in the middle, and they all expect
    // the one cel, stretched: 0xFFB000C0.
    MemoryImage target = MakeBlackTarget(60, 30);
    Graphics g(&target);
    sprite.DrawTree(g);
    // Cel column 2 of 4 and row 1 of 2: texture 0.5 to 0.75 across, 0.5 to 1 down.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{8, 7}, {25, 14}, {42, 21}})
        EXPECT_TRUE(NearColour(Pixel(target, x, y), CelColour(2, 1))) << x << ", " << y << ": " << std::hex << Pixel(target, x, y);
    EXPECT_EQ(Pixel(target, 2, 2), 0xFF000000u) << "outside the quad";
    EXPECT_EQ(Pixel(target, 50, 10), 0xFF000000u);
}

TEST(SceneSprite, WithoutAnImageOrOnAPolygonTheTargetStaysButChildrenDraw) {
    FakeSceneServices services;
    MemoryImage sheet = MakeSheet();
    services.resourceImages["IMAGE_SHEET"] = &sheet;
    const std::vector<std::pair<std::string, std::string>> key = {{"quad", "0; 0; 40; 0; 40; 20; 0; 20"},
                                                                   {"color", "255, 255, 255, 255"}};
    ScenePolygon polygon;  // filled through the 3D path only
    auto child = std::make_unique<SceneSprite>();
    // The pointer is taken before the move below; the polygon owns the node from then on and the
    // pointer stays good while the polygon lives.
    SceneSprite* sprite = child.get();
    auto lost = std::make_unique<SceneSprite>();
    // The id lets FindByName fetch this node again after it has been moved into the polygon.
    lost->SetAttribute("id", "lost");
    lost->SetAttribute("texture", "IMAGE_NOWHERE");
    ASSERT_TRUE(polygon.AddChild(std::move(child)));
    ASSERT_TRUE(polygon.AddChild(std::move(lost)));
    sprite->SetTexture("IMAGE_SHEET");
    for (SceneObject* node : std::vector<SceneObject*>{&polygon, sprite, polygon.FindByName("lost")}) {
        // The key type has to fit the node: the polygon gets its own kind and both sprites get
        // sprite keys.
        node->GetAnimation().InsertKey(node == &polygon ? MakeKey<ScenePolygonKey>(0, key) : MakeKey<SceneSpriteKey>(0, key));
        node->GetAnimation().InsertKey(node == &polygon ? MakeKey<ScenePolygonKey>(1, key) : MakeKey<SceneSpriteKey>(1, key));
    }
    polygon.PlayTree();
    polygon.UpdateTree(0);

    MemoryImage target = MakeBlackTarget(60, 30);
    Graphics g(&target);
    // Two points as x, y pairs, (0, 0) and (10, 10). The direct call on a software target must
    // leave the pixel and the draw state checked below alone.
    const float points[4] = {0, 0, 10, 10};
    FillPolygonD3D(g, points, 2);
    polygon.DrawTree(g);
    // The key names no cel, so column 0 and row 0 are drawn: 0xFF300040.
    EXPECT_TRUE(NearColour(Pixel(target, 5, 5), CelColour(0, 0))) << "only the child sprite drew";
    EXPECT_EQ(g.GetDrawMode(), 0);
    // The keys draw in white, so black here means that the colour was put back after the tree was
    // drawn.
    EXPECT_EQ(g.GetColor(), RgbaColor(0, 0, 0, 255)) << "draw state restored";
}

TEST(SceneText, KeyWindowShowsPartOfTheText) {
    struct Case {
        int32_t first, length;
        const char16_t* shown;
    };
    const std::u16string text = u"hello";
    // A length of -1 means up to the end. A negative start counts as 0, and a length past the end
    // is cut, so 3 and 10 give "lo". A start past the end with length -1 still shows the last
    // character, while with length 2 it shows nothing.
    for (const Case& c : {Case{0, -1, u"hello"}, Case{1, -1, u"ello"}, Case{9, -1, u"o"}, Case{9, 2, u""},
                          Case{1, 0, u""}, Case{1, 2, u"el"}, Case{3, 10, u"lo"}, Case{-3, 2, u"he"}, Case{-1, -1, u"hello"}})
        EXPECT_EQ(SceneText::VisiblePart(text, c.first, c.length), c.shown) << c.first << ", " << c.length;
    // Empty text has no last character to fall back on, so both forms give an empty string.
    EXPECT_EQ(SceneText::VisiblePart(u"", 0, -1), u"");
    EXPECT_EQ(SceneText::VisiblePart(u"", 2, 3), u"");

    // A length blended from 0 to 20 reveals the text character by character.
    SceneTextKey from, to, blend;
    from.length = 0;
    to.length = 20;
    std::vector<int32_t> counts;
    // The blended length is cut, not rounded: 0.26 * 20 = 5.2 gives 5 and 0.99 * 20 = 19.8 gives
    // 19. The last character therefore waits for the end of the blend.
    for (float t : {0.0f, 0.26f, 0.5f, 0.99f, 1.0f}) {
        blend.Interpolate(from, to, t);
        counts.push_back(blend.length);
    }
    EXPECT_EQ(counts, (std::vector<int32_t>{0, 5, 10, 19, 20}));
}

// The sound node is declared after the services and so is destroyed first, while the instance it
// may still hold exists.
class SceneSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        services.sounds["SOUND_BELL"] = 3;
        sound.GetPlayer().SetSecondListener(nullptr);
    }
    void AddKey(int32_t frame, const std::vector<std::pair<std::string, std::string>>& attributes) {
        sound.GetAnimation().InsertKey(MakeKey<SceneSoundKey>(frame, attributes));
    }
    // Instances are numbered in the order they were made, and null means that none was made. The
    // services own them, so a released one can still be inspected.
    FakeSoundInstance* Instance(size_t i) {
        return i < services.soundInstances.size() ? services.soundInstances[i].get() : nullptr;
    }

    FakeSceneServices services;
    SceneSound sound;
};

TEST_F(SceneSoundTest, KeysStartTheSoundAndItsVolumeAndPanFollowTheBlend) {
    ASSERT_TRUE(sound.SetAttribute("sound", "SOUND_BELL"));
    // At 0.01 s a frame the three keys lie at 0, 0.1 and 0.2 s.
    sound.GetAnimation().SetFrameTimeLength(0.01f);
    AddKey(0, {{"sound_cmd", "1"}, {"sound_volume", "0.5"}, {"sound_pan", "-0.5"}});
    AddKey(10, {{"sound_start", "1"}, {"sound_volume", "1"}, {"sound_pan", "0.5"}});
    AddKey(20, {{"sound_volume", "0"}});
    // Play itself fires the key at frame 0, so the instance exists before any update.
    ASSERT_TRUE(sound.GetPlayer().Play(false));
    FakeSoundInstance* first = Instance(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->soundId, 3);
    EXPECT_EQ(first->plays, 1);
    EXPECT_FALSE(first->looping);
    EXPECT_FALSE(first->autoRelease) << "the node holds it";
    EXPECT_DOUBLE_EQ(first->volume, 0.5);
    // Pan is passed on in units of 1/10000, so -0.5 becomes -5000.
    EXPECT_EQ(first->pan, -5000);

    sound.UpdateTree(0.05f);
    // Frame 5 is halfway between the first two keys: (0.5 + 1) / 2 = 0.75 for the volume, and -0.5
    // and 0.5 meet at 0 for the pan.
    EXPECT_NEAR(first->volume, 0.75, 1e-4);
    EXPECT_NEAR(first->pan, 0, 2);

    // The key at frame 10 starts the sound again: the old instance goes.
    sound.UpdateTree(0.06f);
    EXPECT_TRUE(first->released);
    FakeSoundInstance* second = Instance(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->plays, 1);
    EXPECT_FALSE(second->released);

    // The keys end: the sound ends with them.
    sound.UpdateTree(0.2f);
    EXPECT_TRUE(second->released);
    EXPECT_EQ(sound.GetHeldInstance(), nullptr);
    // The key at frame 20 carries no command, so it made no third instance.
    EXPECT_EQ(services.soundInstances.size(), 2u);
}

TEST_F(SceneSoundTest, StopKeyAndDestructionReleaseUnknownSoundPlaysNothing) {
    {
        // The inner scope destroys the node with no update made, long before its stop key at frame
        // 50. Only the destructor can have released the instance.
        SceneSound held;
        held.SetAttribute("sound", "SOUND_BELL");
        held.GetAnimation().SetFrameTimeLength(0.01f);
        held.GetAnimation().InsertKey(MakeKey<SceneSoundKey>(0, {{"sound_cmd", "1"}}));
        held.GetAnimation().InsertKey(MakeKey<SceneSoundKey>(50, {{"sound_cmd", "2"}}));
        ASSERT_TRUE(held.GetPlayer().Play(false));
        ASSERT_NE(Instance(0), nullptr);
        EXPECT_FALSE(Instance(0)->released);
    }
    EXPECT_TRUE(Instance(0)->released) << "released with its node";

    // The services do not know this name, so the id is -1. The start key then asks for nothing,
    // and the stop key finds nothing held.
    sound.SetAttribute("sound", "SOUND_NONE");
    EXPECT_EQ(sound.GetSoundId(), -1);
    AddKey(0, {{"sound_cmd", "1"}});
    AddKey(1, {{"sound_cmd", "2"}});
    ASSERT_TRUE(sound.GetPlayer().Play(false));
    sound.UpdateTree(0.5f);
    // The one instance is still the one from the destroyed node above.
    EXPECT_EQ(services.soundInstances.size(), 1u);

    // No free instance: nothing plays, nothing breaks.
    SceneSound busy;
    busy.SetAttribute("sound", "SOUND_BELL");
    services.soundInstancesAvailable = false;
    busy.GetAnimation().InsertKey(MakeKey<SceneSoundKey>(0, {{"sound_cmd", "1"}}));
    busy.GetAnimation().InsertKey(MakeKey<SceneSoundKey>(1, {}));
    // Play succeeds even when no instance can be had, so a silent sound does not hold up the rest
    // of the animation.
    ASSERT_TRUE(busy.GetPlayer().Play(false));
    busy.UpdateTree(1);
    EXPECT_EQ(busy.GetHeldInstance(), nullptr);
}

}  // namespace
