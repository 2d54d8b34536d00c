// The effects on the built data set: every particle preset and glow finds its picture in the
// image table, and the text effects' image font lays out letters with glyphs.
#include <gtest/gtest.h>

#include <string>

#include "files/PakInterface.h"
#include "game/effects/cParticleSystem.h"
#include "game/effects/cTextEffect.h"
#include "graphics/text/ImageFont.h"
#include "gui/layout/LayoutFile.h"
#include "gui/tables/ImageTable.h"
#include "tests/support/FakeGuiServices.h"
#include "tests/support/OwnPakInterface.h"
#include "tests/support/ScopedWorkingFolder.h"

#ifdef VORN_GAME_DIR

namespace {

// Fonts without an application: errors are not shown, images belong to no application.
GraphicsHost* const kNoApp = nullptr;

class PictureLoader : public FakeGuiServices {
public:
    MemoryImage* LoadImage(const std::string& path) override {
        auto* image = new MemoryImage();
        image->Create(32, 32);
        loadedPaths.push_back(path);
        return image;
    }
};

TEST(BuiltEffectsData, PresetsAndGlowsHaveTheirPictures) {
    PictureLoader services;
    testing_support::ScopedWorkingFolder cwd{VORN_GAME_DIR};
    testing_support::OwnPakInterface pak;  // the archive goes with the test
    ASSERT_TRUE((*pak).MountPakArchive("main.pak"));
    ASSERT_TRUE(OpenDataContainer()) << LastLayoutError();
    InitParticleWaveTables();
    CreateParticlePresets();
    for (const char* name : {"glow_spot", "firework_spark", "bomb_spark", "spark", "circle", "rocket_spark",
                             "firework_trail"}) {
        const cParticlePreset* preset = FindParticlePreset(name);
        ASSERT_NE(preset, nullptr) << name;
        EXPECT_NE(preset->image, nullptr) << name;
    }
    EXPECT_FLOAT_EQ(ParticleSine(256), 1.0f);
    for (const char* key : {"play1_glow", "play1_glow1"}) {
        EXPECT_NE(GetImageByKey(key), nullptr) << key;
        FreeImageByKey(key);
    }
    ReleaseParticlePresets();
    FreeLayoutData();
    ClearImageTable();
}

TEST(BuiltEffectsData, TheImageFontGivesLettersWithGlyphs) {
    testing_support::ScopedWorkingFolder cwd{VORN_GAME_DIR};
    testing_support::OwnPakInterface pak;  // the archive goes with the test
    ASSERT_TRUE((*pak).MountPakArchive("main.pak"));
    ImageFont font(kNoApp, "data/fonts/blue_bold.txt");
    ASSERT_TRUE(font.IsLoaded());
    cTextEffect effect;
    cMotionParams p;
    p.SetDefaults();
    effect.Show(u"Level 1!", &font, 100, 100, -1, p, p);
    ASSERT_EQ(effect.Letters().size(), 8u);
    for (const cTextEffectLetter& letter : effect.Letters()) {
        EXPECT_NE(letter.image, nullptr);
        if (letter.character != u' ') {
            EXPECT_GT(letter.source.width, 0) << char(letter.character);
        }
    }
    EXPECT_GT(effect.GetWidth(), 40);
    EXPECT_LT(effect.Letters()[0].x, 0.0f);
}

}  // namespace

#endif
