// Loading groups: images from PNG files with their alpha, grid and animation, sounds into a
// sound manager, fonts through the application; failures and the throwing getters.
#include <gtest/gtest.h>

#include <functional>

#include "tests/framework/resources/ResourceManagerTestSupport.h"
#include "tests/support/SurfaceTestSupport.h"

namespace resource_test {
namespace {

using LoadTest = ResourceManagerFixture;

// Opaque red-ish pixels that tell their position: blue = x, green = y.
uint32_t Position(int x, int y) { return 0xFF800000u | uint32_t(y) << 8 | uint32_t(x); }

const char* const kManifest = R"(<ResourceManifest>
  <Resources id="Loading">
    <SetDefaults path="images" idprefix="IMAGE_"/>
    <Image path="plain.png" nopal />
    <Image id="MASKED" path="plain.png" variant="masked" alphaimage="mask.png" nopal />
    <Image id="GRID" path="sheet.png" rows="2" cols="2" alphagrid="cel.png" anim="once" framedelay="3" nopal />
    <Image id="PAL" path="few.png" a4r4g4b4 minsubdivide nobits />
    <Image id="BYPROGRAM" path="!program"/>
    <SetDefaults path="sounds" idprefix="SOUND_"/>
    <Sound id="CLICK" path="click" volume="0.5" pan="200"/>
    <Sound id="PLAIN" path="plain"/>
  </Resources>
  <Resources id="Game">
    <SetDefaults path="" idprefix="FONT_"/>
    <Font id="SYS" path="!sys:Sans" size="14" bold underline shadow />
    <Font id="STRIP" path="fonts/strip.txt" image="fonts/strip.png" tags="A"/>
    <Font id="MAIN" path="fonts/main.txt" tags=",big  Outline,
"/>
    <Font id="COPY" path="!ref:FONT_MAIN"/>
  </Resources>
  <Resources id="Copies">
    <Font id="STRIPCOPY" path="!ref:FONT_STRIP"/>
  </Resources>
</ResourceManifest>
)";

class GroupLoadTest : public LoadTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        WritePng("images/plain.png", 4, 2, Position);
        WritePng("images/mask.png", 4, 2, [](int x, int y) { return 0xFF000000u | uint32_t(x * 10 + y); });
        WritePng("images/sheet.png", 6, 4, Position);
        WritePng("images/cel.png", 3, 2, [](int x, int y) { return uint32_t(100 + x + 10 * y); });
        WritePng("images/few.png", 2, 2, [](int x, int) { return x == 0 ? 0xFF000000u : 0xFFFFFFFFu; });
        WritePng("fonts/strip.png", 8, 8, Position);
        WriteWav("sounds/click.wav");
        WriteWav("sounds/plain.wav");
        ASSERT_TRUE(Parse(kManifest)) << mManager->GetErrorText();
    }
};

TEST_F(GroupLoadTest, LoadsImagesWithAlphaGridAndAnimation) {
    ASSERT_TRUE(mManager->LoadResources("LOADING")) << mManager->GetErrorText();
    EXPECT_EQ(mManager->mLoadedGroups.count("loading"), 1u);

    DDImage* plain = mManager->GetImageOrThrow("IMAGE_plain").GetSharedImage();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->mWidth, 4);
    EXPECT_EQ(plain->GetBits()[5], Position(1, 1));
    EXPECT_FALSE(plain->IsPalettized());

    // The alpha image's blue becomes the alpha, pixel for pixel; the variant makes it a
    // shared image of its own.
    DDImage* masked = mManager->GetImageOrThrow("IMAGE_MASKED").GetSharedImage();
    ASSERT_NE(masked, plain);
    EXPECT_EQ(masked->GetBits()[5], (Position(1, 1) & 0xFFFFFF) | uint32_t(11) << 24);
    EXPECT_EQ(plain->GetBits()[5], Position(1, 1));
    EXPECT_TRUE(masked->HasAlpha);

    // The grid's blue goes into every cel; the cel grid and the animation are the record's.
    DDImage* grid = mManager->GetImageOrThrow("IMAGE_GRID").GetSharedImage();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->mNumRows, 2);
    EXPECT_EQ(grid->mNumCols, 2);
    ASSERT_NE(grid->mAnimation, nullptr);
    EXPECT_EQ(grid->mAnimation->type, ImageAnimation::kOnce);
    EXPECT_EQ(grid->mAnimation->frameDelay, 3);
    EXPECT_FALSE(grid->mPurgeBits);
    const uint32_t* bits = grid->GetBits();
    ASSERT_NE(bits, nullptr);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            const uint32_t alpha = 100 + x % 3 + 10 * (y % 2);
            EXPECT_EQ(bits[y * 6 + x], (Position(x, y) & 0xFFFFFF) | alpha << 24) << x << "," << y;
        }
    }

    // Palettised unless "nopal"; texture flags OR-ed in.
    DDImage* pal = mManager->GetImageOrThrow("IMAGE_PAL").GetSharedImage();
    EXPECT_TRUE(pal->IsPalettized());
    EXPECT_EQ(pal->mTextureFlags, 4 | 1);
    EXPECT_TRUE(pal->mPurgeBits);

    // A program-supplied image is neither loaded nor looked for.
    EXPECT_EQ(mManager->GetImage("IMAGE_BYPROGRAM").GetSharedImage(), nullptr);
    EXPECT_EQ(mHost.shared.size(), 4u);
    // The alpha colour is the record's while the file is read, and the default after.
    EXPECT_EQ(AlphaImageColor, 0xFFFFFFu);
    EXPECT_EQ(mManager->loadedIds, (std::vector<std::string>{"IMAGE_plain", "IMAGE_MASKED", "IMAGE_GRID", "IMAGE_PAL",
                                                            "SOUND_CLICK", "SOUND_PLAIN"}));
}

TEST_F(GroupLoadTest, LoadsSoundsIntoTheSoundManager) {
    ASSERT_TRUE(mManager->LoadResources("Loading")) << mManager->GetErrorText();
    const int click = mManager->GetSoundOrThrow("SOUND_CLICK");
    const int plain = mManager->GetSoundOrThrow("SOUND_PLAIN");
    EXPECT_NE(click, plain);
    ASSERT_NE(mHost.sounds.real.SoundData(click), nullptr);
    EXPECT_EQ(mHost.sounds.real.SoundData(click)->Frames(), 441u);
    EXPECT_EQ(mHost.sounds.GetNumSounds(), 2);
    // Volume and pan are set only where the manifest gives them.
    EXPECT_EQ(mHost.sounds.baseVolumes, (std::map<int, double>{{click, 0.5}}));
    EXPECT_EQ(mHost.sounds.basePans, (std::map<int, int>{{click, 200}}));

    // Unloading releases the slots; the records stay and load again.
    mManager->DeleteResources("Loading");
    EXPECT_EQ(mManager->GetSoundId("SOUND_CLICK"), -1);
    EXPECT_EQ(mHost.sounds.real.SoundData(click), nullptr);
    EXPECT_EQ(mManager->GetImage("IMAGE_plain").GetSharedImage(), nullptr);
    EXPECT_EQ(mManager->mLoadedGroups.count("Loading"), 0u);
    ASSERT_TRUE(mManager->LoadResources("Loading"));
    EXPECT_NE(mManager->GetSoundId("SOUND_CLICK"), -1);
}

TEST_F(GroupLoadTest, LoadsFontsThroughTheApplication) {
    ASSERT_TRUE(mManager->LoadResources("Game")) << mManager->GetErrorText();

    auto* sys = static_cast<FakeFont*>(mManager->GetFontOrThrow("FONT_SYS"));
    EXPECT_EQ(sys->kind, "sys");
    EXPECT_EQ(sys->sys.face, "Sans");
    EXPECT_EQ(sys->sys.size, 14);
    EXPECT_TRUE(sys->sys.bold);
    EXPECT_FALSE(sys->sys.simulateBold);
    EXPECT_FALSE(sys->sys.italic);
    EXPECT_TRUE(sys->sys.underline);
    EXPECT_TRUE(sys->sys.shadow);
    EXPECT_TRUE(sys->tags.empty());

    auto* strip = static_cast<FakeFont*>(mManager->GetFontOrThrow("FONT_STRIP"));
    EXPECT_EQ(strip->kind, "image");
    EXPECT_EQ(strip->source, "fonts/strip.txt");
    ASSERT_NE(strip->image, nullptr);
    EXPECT_EQ(strip->image, mManager->FontRecord("FONT_STRIP")->mImage.get());
    EXPECT_EQ(strip->image->mWidth, 8);
    EXPECT_EQ(strip->tags, std::vector<std::string>{"A"});

    // Tags split at commas and blanks, empty pieces dropped, then the font is prepared.
    auto* main = static_cast<FakeFont*>(mManager->GetFontOrThrow("FONT_MAIN"));
    EXPECT_EQ(main->kind, "descriptor");
    EXPECT_EQ(main->source, "fonts/main.txt");
    EXPECT_EQ(main->tags, (std::vector<std::string>{"big", "Outline"}));
    EXPECT_TRUE(main->prepared);

    // A reference font is a copy of the font it names, loaded before it in the group.
    auto* copy = static_cast<FakeFont*>(mManager->GetFontOrThrow("FONT_COPY"));
    EXPECT_NE(copy, main);
    EXPECT_TRUE(copy->isCopy);
    EXPECT_EQ(copy->source, "fonts/main.txt");

    // A copy of a font cut from an image keeps that image while the original is unloaded.
    ASSERT_TRUE(mManager->LoadResources("Copies")) << mManager->GetErrorText();
    auto* stripCopy = static_cast<FakeFont*>(mManager->GetFontOrThrow("FONT_STRIPCOPY"));
    EXPECT_EQ(stripCopy->image, strip->image);
    EXPECT_EQ(mManager->FontRecord("FONT_STRIPCOPY")->mImage.get(), strip->image);

    mManager->DeleteResources("Game");
    EXPECT_EQ(mManager->GetFont("FONT_MAIN"), nullptr);
    EXPECT_EQ(mManager->FontRecord("FONT_STRIP")->mImage, nullptr);
    ASSERT_NE(mManager->FontRecord("FONT_STRIPCOPY")->mImage, nullptr);
    EXPECT_EQ(mManager->FontRecord("FONT_STRIPCOPY")->mImage->mWidth, 8);
}

TEST_F(GroupLoadTest, LoadsOneResourcePerStepAndSkipsLoadedOnes) {
    mManager->BeginGroupLoad("Loading");
    int steps = 0;
    while (mManager->LoadNextInGroup()) ++steps;
    EXPECT_FALSE(mManager->HadError()) << mManager->GetErrorText();
    EXPECT_EQ(steps, 6);
    // Steps load only what is not loaded; a step group load does not mark the group.
    EXPECT_EQ(mManager->mLoadedGroups.size(), 0u);
    mManager->DeleteResourcesInMap(mManager->mImageMap, "Loading");
    mManager->BeginGroupLoad("Loading");
    steps = 0;
    while (mManager->LoadNextInGroup()) ++steps;
    EXPECT_EQ(steps, 4);
    // Nothing is current before a group load begins on a fresh manager.
    TestResourceManager fresh(&mHost);
    EXPECT_FALSE(fresh.LoadNextInGroup());
    EXPECT_FALSE(fresh.HadError());
}

struct LoadFailureCase {
    const char* name;
    const char* resource;  // one element inside the group
    const char* error;
};

std::ostream& operator<<(std::ostream& out, const LoadFailureCase& c) { return out << c.name; }

class LoadFailureTest : public LoadTest, public ::testing::WithParamInterface<LoadFailureCase> {};

TEST_P(LoadFailureTest, StopsTheGroupWithTheText) {
    WritePng("img/a.png", 4, 4, Position);
    WritePng("img/small.png", 3, 4, Position);
    WritePng("img/cel.png", 2, 2, Position);
    mHost.missingDescriptors.push_back("fonts/missing.txt");
    const std::string manifest = std::string("<ResourceManifest><Resources id=\"G\">") + GetParam().resource +
                                 "<Image id=\"AFTER\" path=\"img/a.png\" /></Resources></ResourceManifest>";
    ASSERT_TRUE(Parse(manifest)) << mManager->GetErrorText();
    EXPECT_FALSE(mManager->LoadResources("G"));
    EXPECT_TRUE(mManager->HadError());
    EXPECT_EQ(mManager->GetErrorText(), GetParam().error);
    // The group load stopped at the failing resource.
    EXPECT_EQ(mManager->GetImage("AFTER").GetSharedImage(), nullptr);
    EXPECT_EQ(mManager->mLoadedGroups.size(), 0u);
}

const LoadFailureCase kLoadFailures[] = {
    {"MissingImage", "<Image id=\"X\" path=\"img/none.png\" />", "Failed to load image: img/none.png"},
    {"MissingAlphaImage", "<Image id=\"X\" path=\"img/a.png\" alphaimage=\"img/none.png\" />",
     "Failed to load image: img/none.png"},
    {"AlphaImageSize", "<Image id=\"X\" path=\"img/a.png\" alphaimage=\"img/small.png\" />",
     "AlphaImage size mismatch between img/a.png and img/small.png"},
    {"AlphaGridSize", "<Image id=\"X\" path=\"img/a.png\" cols=\"2\" alphagrid=\"img/small.png\" />",
     "GridAlphaImage size mismatch between img/a.png and img/small.png"},
    {"AlphaGridTooManyCels", "<Image id=\"X\" path=\"img/a.png\" cols=\"5\" alphagrid=\"img/cel.png\" />",
     "GridAlphaImage size mismatch between img/a.png and img/cel.png"},
    {"MissingSound", "<Sound id=\"S\" path=\"snd/none\" />", "Failed to load sound: snd/none"},
    {"MissingRefFont", "<Font id=\"F\" path=\"!ref:NOPE\" />", "Ref font not found: NOPE"},
    {"MissingDescriptor", "<Font id=\"F\" path=\"fonts/missing.txt\" />", "Failed to load font: fonts/missing.txt"},
    {"MissingFontImage", "<Font id=\"F\" path=\"fonts/w.txt\" image=\"img/none.png\" />",
     "Failed to load image: img/none.png"},
};

INSTANTIATE_TEST_SUITE_P(Texts, LoadFailureTest, ::testing::ValuesIn(kLoadFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadTest, OutOfSoundIds) {
    for (int id = 0; id < audio::kMaxSounds; ++id) {
        WriteWav("fill.wav", 10);
        ASSERT_TRUE(mHost.sounds.LoadSoundIntoSlot(id, "fill"));
    }
    WriteWav("s.wav");
    ASSERT_TRUE(Parse(R"(<ResourceManifest><Resources id="G"><Sound id="S" path="s" /></Resources></ResourceManifest>)"));
    EXPECT_FALSE(mManager->LoadResources("G"));
    EXPECT_EQ(mManager->GetErrorText(), "Out of free sound ids");
}

TEST_F(LoadTest, GettersThrowWithTheFirstFailure) {
    ASSERT_TRUE(Parse(R"(<ResourceManifest><Resources id="G"><Image id="I" path="none.png" /><Sound id="S" path="s" />
        <Font id="F" path="f.txt" /></Resources></ResourceManifest>)"));
    struct Case {
        std::function<void()> get;
        const char* error;
    };
    const Case cases[] = {
        {[&] { mManager->GetSoundOrThrow("NOPE"); }, "Sound resource not found: NOPE"},
        {[&] { mManager->GetImageOrThrow("I"); }, "Image resource not found: I"},  // registered, not loaded
        {[&] { mManager->GetFontOrThrow("F"); }, "Font resource not found: F"},
    };
    for (const Case& c : cases) {
        mManager->BeginGroupLoad("none");  // clears the recorded failure
        try {
            c.get();
            ADD_FAILURE() << c.error;
        } catch (const ResourceManagerException& e) {
            EXPECT_STREQ(e.what(), c.error);
            EXPECT_EQ(mManager->GetErrorText(), c.error);
        }
    }
    // After an earlier failure, the getters throw with that text.
    EXPECT_FALSE(mManager->LoadResources("G"));
    try {
        mManager->GetSoundOrThrow("S");
        ADD_FAILURE();
    } catch (const ResourceManagerException& e) {
        EXPECT_STREQ(e.what(), "Failed to load image: none.png");
    }
    // The plain getters stay quiet.
    EXPECT_EQ(mManager->GetSoundId("NOPE"), -1);
    EXPECT_EQ(mManager->GetFont("NOPE"), nullptr);
    EXPECT_EQ(mManager->GetImage("NOPE").GetSharedImage(), nullptr);
}

TEST_F(LoadTest, SharedImageLoadedOnceIsFinishedOnlyByItsCreator) {
    WritePng("a.png", 2, 1, Position);
    WritePng("m.png", 2, 1, [](int, int) { return 0x40u; });
    ASSERT_TRUE(Parse(R"(<ResourceManifest><Resources id="G">
        <Image id="ONE" path="a.png" alphaimage="m.png" alphacolor="123456" nopal />
        <Image id="TWO" path="a.png" rows="1" cols="2" nopal />
        </Resources></ResourceManifest>)"));
    ASSERT_TRUE(mManager->LoadResources("G")) << mManager->GetErrorText();
    EXPECT_EQ(mManager->GetImage("ONE").GetSharedImage(), mManager->GetImage("TWO").GetSharedImage());
    EXPECT_EQ(mManager->GetImage("ONE").GetSharedImage()->GetBits()[0] >> 24, 0x40u);
    EXPECT_EQ(mHost.alphaColorsSeen, (std::vector<uint32_t>{0x123456, 0xFFFFFF}));
}

// Each loaded record holds one reference on its shared image; unloading gives it back but the
// image stays with the application until its clean-up, so loading again finds it as it was.
TEST_F(LoadTest, RecordsCountInTheSharedImage) {
    WritePng("a.png", 2, 2, Position);
    ASSERT_TRUE(Parse(R"(<ResourceManifest><Resources id="G">
        <Image id="ONE" path="a.png" nopal />
        <Image id="TWO" path="a.png" nopal />
        </Resources></ResourceManifest>)"));
    ASSERT_TRUE(mManager->LoadResources("G")) << mManager->GetErrorText();
    EXPECT_EQ(mHost.References("a.png"), 2);
    DDImage* image = mManager->GetImage("ONE").GetSharedImage();
    {
        SharedImageHandle copy = mManager->GetImageOrThrow("TWO");
        EXPECT_EQ(copy.GetSharedImage(), image);
        EXPECT_EQ(mHost.References("a.png"), 3);
    }
    EXPECT_EQ(mHost.References("a.png"), 2);

    mManager->DeleteResources("G");
    EXPECT_EQ(mHost.References("a.png"), 0);
    EXPECT_FALSE(mManager->Image("ONE")->IsLoaded());
    EXPECT_EQ(mManager->GetImage("ONE").GetSharedImage(), nullptr);
    ASSERT_TRUE(mManager->LoadResources("G"));
    EXPECT_EQ(mManager->GetImage("ONE").GetSharedImage(), image);
    EXPECT_EQ(mHost.References("a.png"), 2);
    // A file that does not load leaves no reference behind.
    ASSERT_TRUE(Parse(R"(<ResourceManifest><Resources id="H"><Image id="GONE" path="none.png" /></Resources></ResourceManifest>)",
                      "more.xml"));
    EXPECT_FALSE(mManager->LoadResources("H"));
    EXPECT_EQ(mHost.References("none.png"), 0);
}

// "ddsurface" keeps an image without partial alpha in a surface of the display (its pixel copies
// go), palettised first unless it has a surface already; an image with partial alpha stays in
// memory.
TEST_F(LoadTest, SurfaceImagesLiveInTheDisplaysSurfaces) {
    surface_test::Display d(platform::ScreenFormat::R5G6B5);
    ASSERT_EQ(d.result, 0);
    mHost.display = &d.display;
    WritePng("opaque.png", 3, 2, Position);
    WritePng("soft.png", 3, 2, [](int x, int) { return x == 0 ? 0x80FFFFFFu : 0xFF000000u; });
    ASSERT_TRUE(Parse(R"(<ResourceManifest><Resources id="G">
        <Image id="OPAQUE" path="opaque.png" ddsurface />
        <Image id="SOFT" path="soft.png" ddsurface nopal />
        </Resources><Resources id="AGAIN">
        <Image id="OPAQUE_AGAIN" path="opaque.png" />
        </Resources></ResourceManifest>)"));
    ASSERT_TRUE(mManager->LoadResources("G")) << mManager->GetErrorText();

    DDImage* opaque = mManager->GetImage("OPAQUE").GetSharedImage();
    ASSERT_NE(opaque, nullptr);
    EXPECT_TRUE(opaque->mWantDDSurface);
    EXPECT_TRUE(opaque->mPurgeBits);
    ASSERT_NE(opaque->mSurface, nullptr);
    EXPECT_EQ(opaque->mBits, nullptr);
    EXPECT_FALSE(opaque->IsPalettized());
    // The picture survives in the surface (16-bit: the low bits of each channel drop).
    EXPECT_EQ(opaque->GetBits()[4], 0xFF000000u | ((Position(1, 1) & 0xF8FCF8u)));

    DDImage* soft = mManager->GetImage("SOFT").GetSharedImage();
    ASSERT_NE(soft, nullptr);
    EXPECT_FALSE(soft->mWantDDSurface);
    EXPECT_FALSE(soft->mPurgeBits);
    EXPECT_EQ(soft->mSurface, nullptr);
    EXPECT_EQ(soft->GetBits()[0], 0x80FFFFFFu);

    // A record that palettises an image already in a surface leaves the conversion for later.
    opaque->mWantPal = false;
    ASSERT_NE(opaque->GetSurface(), nullptr);
    ASSERT_TRUE(mManager->LoadResources("AGAIN")) << mManager->GetErrorText();
    EXPECT_EQ(mManager->GetImage("OPAQUE_AGAIN").GetSharedImage(), opaque);
    EXPECT_NE(opaque->mSurface, nullptr);
    EXPECT_FALSE(opaque->IsPalettized());
    EXPECT_TRUE(opaque->mWantPal);

    mManager.reset();
    mHost.shared.clear();
}

}  // namespace
}  // namespace resource_test
