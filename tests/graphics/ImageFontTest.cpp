#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "base/PathUtils.h"
#include "base/StringUtils.h"
#include "graphics/context/Graphics.h"
#include "graphics/display/DDImage.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/text/FontData.h"
#include "graphics/text/FontLayerImages.h"
#include "graphics/text/ImageFont.h"
#include "tests/graphics/ImageFontFixture.h"

namespace {

// Fonts without an application: errors are not shown, images belong to no application.
GraphicsHost* const kNoApp = nullptr;

// Four glyphs side by side, 4 × 8 pixels each, advancing 5: a red, b green, A blue, V white.
// Main draws them; Under and Over are grey copies two pixels to the right, Under beneath
// everything (base order -10, only with the tag "low"), Over in Main's bucket (without "low").
const char16_t* const kLayeredFont =
    u"# layered test font\n"
    u"SetDefaultPointSize 16;\n"
    u"Define Chars ('a' 'b' 'A' 'V');\n"
    u"Define Boxes ((0 0 4 8) (4 0 4 8) (8 0 4 8) (12 0 4 8));\n"
    u"CreateLayer Main;\n"
    u"LayerSetImage Main 'glyphs.png';\n"
    u"LayerSetPointSize Main 16; LayerSetAscent Main 8; LayerSetHeight Main 10;\n"
    u"LayerSetImageMap Main Chars Boxes;\n"
    u"LayerSetCharWidths Main Chars (5 5 5 5);\n"
    u"LayerSetKerningPairs Main ('AV') (-3);\n"
    u"CreateLayerFrom Under Main;\n"
    u"LayerSetImage Under 'shadow.png'; LayerSetOffset Under (2, 0); LayerSetBaseOrder Under -10;\n"
    u"LayerRequireTags Under ('low');\n"
    u"CreateLayerFrom Over Main;\n"
    u"LayerSetImage Over 'shadow.png'; LayerSetOffset Over (2, 0); LayerExcludeTags Over ('low');\n"
    u"CreateLayer Big; LayerPointRange Big 18 20;\n"
    u"CreateLayer Small; LayerPointRange Small -1 12;\n";

// One white 8 × 8 glyph 'a' designed at 16 points, drawn 2 pixels right of the pen; layers
// that only some tags switch on change its colour.
const char16_t* const kScalableFont =
    u"SetDefaultPointSize 16;\n"
    u"CreateLayer Main;\n"
    u"LayerSetImage Main 'white.png';\n"
    u"LayerSetPointSize Main 16; LayerSetAscent Main 8; LayerSetAscentPadding Main 2;\n"
    u"LayerSetLineSpacingOffset Main 4;\n"
    u"LayerSetImageMap Main ('a') ((0 0 8 8));\n"
    u"LayerSetCharWidths Main ('a') (8);\n"
    u"LayerSetCharOffsets Main ('a') ((2 0));\n"
    u"CreateLayerFrom Half Main; LayerSetColorMult Half 0x80FFFFFF;\n"
    u"LayerRequireTags Half ('half');\n"
    u"CreateLayerFrom Red Main; LayerSetColorAdd Red 0xC80000;\n"
    u"LayerRequireTags Red ('red');\n"
    u"LayerExcludeTags Main ('half' 'red');\n";

class ImageFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<GlyphBox> colours = {{0, 0, 4, 8, 0xFFFF0000u}, {4, 0, 4, 8, 0xFF00FF00u},
                                               {8, 0, 4, 8, 0xFF0000FFu}, {12, 0, 4, 8, 0xFFFFFFFFu}};
        files.WriteStrip("glyphs.png", 16, 8, colours);
        std::vector<GlyphBox> grey = colours;
        for (GlyphBox& box : grey) box.argb = 0xFF808080u;
        files.WriteStrip("shadow.png", 16, 8, grey);
        files.WriteStrip("white.png", 8, 8, {{0, 0, 8, 8, 0xFFFFFFFFu}});
        layeredPath = files.WriteDescriptor("layered.txt", kLayeredFont);
        scalablePath = files.WriteDescriptor("scalable.txt", kScalableFont);
    }

    // Draws text with opaque white (no tint) at baseline 10 onto a black 20 × 14 target.
    static MemoryImage Draw(ImageFont& font, const std::u16string& text, int32_t x,
                            int32_t* width = nullptr, std::vector<IntRect>* rects = nullptr) {
        MemoryImage target = MakeBlackTarget(20, 14);
        Graphics g(&target);
        g.SetColor(RgbaColor(255, 255, 255, 255));
        font.DrawStringEx(&g, x, 10, text, g.GetColor(), IntRect(), rects, width);
        return target;
    }

    ImageFontFiles files;
    std::string layeredPath;
    std::string scalablePath;
};

TEST_F(ImageFontTest, LayersDrawInBucketThenCharacterThenLayerOrder) {
    ImageFont font(kNoApp, layeredPath);
    ASSERT_TRUE(font.IsLoaded());
    EXPECT_EQ(font.GetAscent(), 8);
    EXPECT_EQ(font.GetHeight(), 10);

    // Main and Over share a bucket: a's layers, then b's; b's body lies on a's shadow.
    MemoryImage same = Draw(font, u"ab", 2);
    EXPECT_EQ(RowLetters(same, 5, 0, 14), "..RRgggGGgggg.");
    EXPECT_EQ(RowLetters(same, 1, 0, 14), "..............");
    EXPECT_EQ(RowLetters(same, 9, 0, 14), "..RRgggGGgggg.");
    EXPECT_EQ(RowLetters(same, 10, 0, 14), "..............");
    // Unscaled, untinted glyphs are copied exactly.
    EXPECT_EQ(Pixel(same, 2, 5), 0xFFFF0000u);
    EXPECT_EQ(Pixel(same, 5, 5), 0xFF808080u);
    EXPECT_EQ(Pixel(same, 8, 5), 0xFF00FF00u);

    // With "low", Under replaces Over and lies beneath every body.
    ASSERT_TRUE(font.AddTag(u"low"));
    MemoryImage under = Draw(font, u"ab", 2);
    EXPECT_EQ(RowLetters(under, 5, 0, 14), "..RRRRgGGGGgg.");
}

TEST_F(ImageFontTest, KerningNarrowsOnlyItsPair) {
    ImageFont font(kNoApp, layeredPath);
    font.AddTag(u"LOW");
    EXPECT_EQ(font.StringWidth(u"AV"), 7);
    EXPECT_EQ(font.StringWidth(u"VA"), 10);
    EXPECT_EQ(font.CharWidthAfter(u'V', u'A'), 2);
    EXPECT_EQ(font.CharWidth(u'V'), 5);

    int32_t width = 0;
    MemoryImage kerned = Draw(font, u"AV", 2, &width);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(RowLetters(kerned, 3, 0, 12), "..BBWWWWgg..");
    MemoryImage plain = Draw(font, u"VA", 2, &width);
    EXPECT_EQ(width, 10);
    EXPECT_EQ(RowLetters(plain, 3, 0, 14), "..WWWWgBBBBgg.");
}

TEST_F(ImageFontTest, LayersChosenByPointRangeAndTags) {
    ImageFont font(kNoApp, layeredPath);
    const FontData* data = font.GetFontData();
    auto active = [&](int32_t points, const std::u16string& tag) {
        ImageFont copy(font);
        copy.SetPointSize(points);
        if (!tag.empty()) copy.AddTag(tag);
        copy.Prepare();
        std::string names;
        for (const ActiveFontLayer& layer : copy.GetActiveLayers()) {
            for (const char* name : {"MAIN", "UNDER", "OVER", "BIG", "SMALL"}) {
                if (layer.GetLayerDef() == data->FindLayer(std::u16string(name, name + std::char_traits<char>::length(name)))) {
                    names += std::string(names.empty() ? "" : " ") + name;
                }
            }
        }
        return names;
    };
    EXPECT_EQ(active(16, u""), "MAIN OVER");
    EXPECT_EQ(active(16, u"low"), "MAIN UNDER");
    EXPECT_EQ(active(12, u""), "MAIN OVER SMALL");
    EXPECT_EQ(active(13, u""), "MAIN OVER");
    EXPECT_EQ(active(18, u""), "MAIN OVER BIG");
    EXPECT_EQ(active(20, u"Low"), "MAIN UNDER BIG");
    EXPECT_EQ(active(21, u""), "MAIN OVER");
}

TEST_F(ImageFontTest, TagsAreStoredUpperCase) {
    ImageFont font(kNoApp, layeredPath);
    EXPECT_TRUE(font.AddTag(u"bold"));
    EXPECT_FALSE(font.AddTag(u"BoLd"));
    EXPECT_TRUE(font.HasTag(u"BOLD"));
    EXPECT_FALSE(font.HasTag(u"bold"));
    EXPECT_TRUE(font.RemoveTag(u"Bold"));
    EXPECT_FALSE(font.RemoveTag(u"bold"));
    EXPECT_FALSE(font.HasTag(u"BOLD"));
    // Defines live only while the descriptor loads.
    EXPECT_EQ(font.GetDefine(u"Chars"), u"");
}

TEST_F(ImageFontTest, SmallerPointSizeScalesGlyphsOffsetsAndAdvances) {
    ImageFont font(kNoApp, scalablePath);
    font.SetPointSize(12);  // 0.75 of the design size
    EXPECT_EQ(font.StringWidth(u"aa"), 12);
    EXPECT_EQ(font.GetAscent(), 6);
    EXPECT_EQ(font.GetAscentPadding(), 1);
    EXPECT_EQ(font.GetLineSpacingOffset(), 3);

    int32_t width = 0;
    std::vector<IntRect> rects;
    MemoryImage target = Draw(font, u"aa", 0, &width, &rects);
    EXPECT_EQ(width, 12);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], IntRect(1, 4, 6, 6));
    EXPECT_EQ(rects[1], IntRect(7, 4, 6, 6));
    EXPECT_EQ(RowLetters(target, 7, 0, 15), ".WWWWWWWWWWWW..");
    EXPECT_EQ(RowLetters(target, 3, 0, 15), "...............");
    EXPECT_EQ(RowLetters(target, 10, 0, 15), "...............");
}

// Fonts of one descriptor at other sizes keep their own glyph rectangles: building a scaled
// font must not change what the others cut from their images.
TEST_F(ImageFontTest, FontsSharingADescriptorKeepTheirOwnGlyphRectangles) {
    ImageFont font16(kNoApp, scalablePath);
    std::unique_ptr<Font> copy12(font16.Duplicate());
    std::unique_ptr<Font> copy24(font16.Duplicate());
    auto& font12 = static_cast<ImageFont&>(*copy12);
    auto& font24 = static_cast<ImageFont&>(*copy24);
    EXPECT_EQ(font16.GetFontData()->GetRefCount(), 3);
    font12.SetPointSize(12);
    font24.SetPointSize(24);
    font12.Prepare();
    font24.Prepare();

    IntRect rect;
    Image* image = nullptr;
    ASSERT_TRUE(font12.GetGlyph(0, u'a', rect, image));
    EXPECT_EQ(rect, IntRect(0, 0, 6, 6));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 6);
    ASSERT_TRUE(font24.GetGlyph(0, u'a', rect, image));
    EXPECT_EQ(rect, IntRect(0, 0, 12, 12));
    EXPECT_EQ(image->GetWidth(), 12);
    ASSERT_TRUE(font16.GetGlyph(0, u'a', rect, image));
    EXPECT_EQ(rect, IntRect(0, 0, 8, 8));
    EXPECT_FALSE(font16.GetGlyph(1, u'a', rect, image));

    MemoryImage target = Draw(font16, u"a", 0);
    EXPECT_EQ(RowLetters(target, 2, 0, 12), "..WWWWWWWW..");
    EXPECT_EQ(RowLetters(target, 9, 0, 12), "..WWWWWWWW..");
    MemoryImage target12 = Draw(font12, u"a", 0);
    EXPECT_EQ(RowLetters(target12, 5, 0, 12), ".WWWWWW.....");
}

TEST_F(ImageFontTest, LayerImagesAreSharedByPathAndPalettised) {
    // The path the descriptor's "LayerSetImage" names.
    const std::string whitePath = ResolveRelativePath("white.png", GetDirectoryOf(scalablePath));
    DDImage* image = nullptr;
    {
        ImageFont first(kNoApp, scalablePath);
        ImageFont second(kNoApp, scalablePath);
        ASSERT_EQ(first.GetActiveLayers().size(), 1u);
        image = dynamic_cast<DDImage*>(first.GetActiveLayers()[0].GetImage());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image, second.GetActiveLayers()[0].GetImage());
        EXPECT_TRUE(image->IsPalettized());

        // One shared image per file, letter case aside; each font's layer image counts once.
        bool isNew = true;
        SharedImageHandle same = GetSharedLayerImage(kNoApp, StringToUpper(whitePath), &isNew);
        EXPECT_FALSE(isNew);
        EXPECT_EQ(same.GetSharedImage(), image);
        EXPECT_EQ(same.mSharedImage->mRefCount.load(), 3);

        // Layers copied within a descriptor share their image too.
        ImageFont layered(kNoApp, layeredPath);
        const FontData* data = layered.GetFontData();
        EXPECT_EQ(data->FindLayer(u"Under")->mImage->GetImage(), data->FindLayer(u"Over")->mImage->GetImage());
    }
    // Once no font holds it, the image goes and the next font loads the file afresh.
    bool isNew = false;
    SharedImageHandle again = GetSharedLayerImage(kNoApp, whitePath, &isNew);
    EXPECT_TRUE(isNew);
    ASSERT_NE(again.GetSharedImage(), nullptr);
    EXPECT_FALSE(again.GetSharedImage()->IsPalettized());
    again.Release();
    // A file that does not load gives an empty image and no layer.
    SharedImageHandle missing = GetSharedLayerImage(kNoApp, ResolveRelativePath("none.png", GetDirectoryOf(scalablePath)), &isNew);
    EXPECT_EQ(missing.GetSharedImage(), nullptr);
    EXPECT_EQ(LoadSharedLayerImage(kNoApp, ResolveRelativePath("none.png", GetDirectoryOf(scalablePath))), nullptr);
}

TEST_F(ImageFontTest, CopyOfStaleFontBuildsItsLayersOnFirstUse) {
    ImageFont font(kNoApp, scalablePath);
    font.SetPointSize(8);
    ImageFont copy(font);
    EXPECT_TRUE(copy.GetActiveLayers().empty());
    EXPECT_EQ(copy.GetAscent(), 8);  // metrics of the last build until the next use
    EXPECT_EQ(copy.StringWidth(u"a"), 4);
    EXPECT_EQ(copy.GetActiveLayers().size(), 1u);
    EXPECT_EQ(copy.GetAscent(), 4);

    // A copy of a built font takes its layers, scaled image included.
    ImageFont built(copy);
    ASSERT_EQ(built.GetActiveLayers().size(), 1u);
    EXPECT_TRUE(built.GetActiveLayers()[0].OwnsImage());
    EXPECT_NE(built.GetActiveLayers()[0].GetImage(), copy.GetActiveLayers()[0].GetImage());
}

TEST_F(ImageFontTest, LayerColoursMultiplyAndAdd) {
    ImageFont half(kNoApp, scalablePath);
    half.AddTag(u"half");
    MemoryImage halfTarget = Draw(half, u"a", 0);
    const uint32_t grey = Pixel(halfTarget, 5, 5);
    for (int32_t shift : {0, 8, 16}) {
        EXPECT_NEAR(static_cast<int32_t>(grey >> shift & 0xFF), 128, 2) << shift;
    }

    ImageFont red(kNoApp, scalablePath);
    red.AddTag(u"red");
    MemoryImage target = MakeBlackTarget(20, 14);
    Graphics g(&target);
    g.SetColor(RgbaColor(100, 0, 0, 255));
    red.DrawString(&g, 0, 10, u"a", g.GetColor(), IntRect());
    EXPECT_EQ(RowLetters(target, 5, 0, 12), "..RRRRRRRR..");  // 100 + 200 held at 255
    EXPECT_EQ(g.GetColor(), RgbaColor(100, 0, 0, 255));
    EXPECT_FALSE(g.GetTintImages());
}

TEST_F(ImageFontTest, EmptyUnloadedAndOverlongStrings) {
    ImageFont font(kNoApp, scalablePath);
    int32_t width = -1;
    std::vector<IntRect> rects = {IntRect(1, 1, 1, 1)};
    MemoryImage target = Draw(font, u"", 3, &width, &rects);
    EXPECT_EQ(width, 0);
    EXPECT_TRUE(rects.empty());
    EXPECT_EQ(RowLetters(target, 5, 0, 20), std::string(20, '.'));

    // The glyph queue holds 4096 glyphs a call; those beyond are neither drawn nor advanced.
    Graphics nowhere(nullptr);
    font.DrawStringEx(&nowhere, 0, 0, std::u16string(5000, u'a'), RgbaColor(), IntRect(), nullptr, &width);
    EXPECT_EQ(width, 4096 * 8);

    // A size whose scaled layer image would be enormous measures but draws nothing.
    ImageFont huge(font);
    huge.SetPointSize(16 * 100000);
    EXPECT_EQ(huge.StringWidth(u"a"), 800000);
    MemoryImage hugeTarget = Draw(huge, u"a", 0);
    EXPECT_EQ(RowLetters(hugeTarget, 5, 0, 20), std::string(20, '.'));

    ImageFont missing(kNoApp, "no such descriptor.txt");
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_EQ(missing.StringWidth(u"aaa"), 0);
    missing.DrawStringEx(&nowhere, 0, 0, u"aaa", RgbaColor(), IntRect(), nullptr, &width);
    EXPECT_EQ(width, 0);
}

// The glyph queue is shared by every font: drawing on two threads at once must not mix
// their glyphs.
TEST_F(ImageFontTest, DrawingOnTwoThreadsKeepsEachTextApart) {
    ImageFont first(kNoApp, layeredPath);
    ImageFont second(kNoApp, layeredPath);
    second.AddTag(u"low");
    first.Prepare();
    second.Prepare();
    auto drawMany = [](ImageFont* font, const std::u16string text, const std::string expected, bool* good) {
        for (int32_t i = 0; i < 200 && *good; ++i) {
            MemoryImage target = Draw(*font, text, 2);
            *good = RowLetters(target, 5, 0, 14) == expected;
        }
    };
    bool firstGood = true, secondGood = true;
    std::thread a(drawMany, &first, u"ab", "..RRgggGGgggg.", &firstGood);
    std::thread b(drawMany, &second, u"VA", "..WWWWgBBBBgg.", &secondGood);
    a.join();
    b.join();
    EXPECT_TRUE(firstGood);
    EXPECT_TRUE(secondGood);
}

TEST_F(ImageFontTest, WidthFileFormDrawsFromTheCallersImage) {
    std::vector<uint32_t> pixels(7 * 6);
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 7; ++x) pixels[y * 7 + x] = x < 3 ? 0xFFFF0000u : 0xFF00FF00u;
    }
    MemoryImage strip(nullptr);
    strip.SetBits(pixels.data(), 7, 6, true);
    const std::string widths = files.WriteText("widths.txt", "4 6\na 3\nb 4\n");
    ImageFont font(&strip, widths);
    ASSERT_TRUE(font.IsLoaded());
    EXPECT_EQ(font.StringWidth(u"ab"), 7);
    EXPECT_EQ(font.StringWidth(u"A"), 3);  // capitals fall back to their small letters
    EXPECT_EQ(font.StringWidth(u" "), 4);

    MemoryImage target = Draw(font, u"ab", 1);
    EXPECT_EQ(RowLetters(target, 4, 0, 10), ".RRRGGGG..");
    EXPECT_EQ(RowLetters(target, 9, 0, 10), ".RRRGGGG..");
    EXPECT_EQ(RowLetters(target, 10, 0, 10), "..........");
}

}  // namespace
