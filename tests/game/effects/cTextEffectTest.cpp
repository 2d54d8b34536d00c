// Text effects: letter layout from an image font, the motion maths of a letter, the phases and
// their timing, the letter sounds, and the letters drawn into a small image.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/effects/cTextEffect.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/text/ImageFont.h"
#include "tests/graphics/ImageFontFixture.h"
#include "tests/support/FakeGuiServices.h"

namespace {

// Fonts without an application: errors are not shown, images belong to no application.
GraphicsHost* const kNoApp = nullptr;

// 'a' red 4 × 8 drawn one pixel right of the pen, advance 5; 'b' green 4 × 8, advance 6; the
// pair "ab" kerned by -2, the layer spaced by 1 and offset 2 to the right.
const char16_t* const kKernedFont =
    u"SetDefaultPointSize 16;\n"
    u"CreateLayer Main;\n"
    u"LayerSetImage Main 'glyphs.png';\n"
    u"LayerSetPointSize Main 16; LayerSetAscent Main 8; LayerSetHeight Main 8;\n"
    u"LayerSetImageMap Main ('a' 'b') ((0 0 4 8) (4 0 4 8));\n"
    u"LayerSetCharWidths Main ('a' 'b') (5 6);\n"
    u"LayerSetCharOffsets Main ('a' 'b') ((1 0) (0 0));\n"
    u"LayerSetKerningPairs Main ('ab') (-2);\n"
    u"LayerSetSpacing Main 1; LayerSetOffset Main (2, 0);\n";

// The same glyphs packed tightly: advance 4, nothing else.
const char16_t* const kPlainFont =
    u"SetDefaultPointSize 16;\n"
    u"CreateLayer Main;\n"
    u"LayerSetImage Main 'glyphs.png';\n"
    u"LayerSetPointSize Main 16; LayerSetAscent Main 8; LayerSetHeight Main 8;\n"
    u"LayerSetImageMap Main ('a' 'b') ((0 0 4 8) (4 0 4 8));\n"
    u"LayerSetCharWidths Main ('a' 'b') (4 4);\n";

class TextEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        files.WriteStrip("glyphs.png", 8, 8, {{0, 0, 4, 8, 0xFFFF0000u}, {4, 0, 4, 8, 0xFF00FF00u}});
        kernedFont = std::make_unique<ImageFont>(kNoApp, files.WriteDescriptor("kerned.txt", kKernedFont));
        plainFont = std::make_unique<ImageFont>(kNoApp, files.WriteDescriptor("plain.txt", kPlainFont));
        ASSERT_TRUE(kernedFont->IsLoaded());
        ASSERT_TRUE(plainFont->IsLoaded());
    }

    static cMotionParams Block(uint8_t flags, int32_t duration, int32_t letterDelay = 0) {
        cMotionParams p;
        p.SetDefaults();
        p.flags = flags;
        p.duration = duration;
        p.letterDelay = letterDelay;
        return p;
    }

    static void Run(cTextEffect& effect, int32_t updates) {
        for (int32_t i = 0; i < updates; ++i) effect.Update();
    }

    ImageFontFiles files;
    std::unique_ptr<ImageFont> kernedFont, plainFont;
};

TEST_F(TextEffectTest, LettersTakeGlyphOffsetsKerningAndSpacing) {
    cTextEffect effect;
    effect.SetText(u"aba", kernedFont.get());
    ASSERT_EQ(effect.Letters().size(), 3u);
    // a at 0+1+2; the pen moves 5-2+1 = 4; b at 4+0+2; the pen moves 6+0+1 to 11; a at 11+1+2;
    // the last letter adds only its advance.
    std::vector<int32_t> lefts;
    for (const cTextEffectLetter& letter : effect.Letters()) lefts.push_back(letter.left);
    EXPECT_EQ(lefts, (std::vector<int32_t>{3, 6, 14}));
    EXPECT_EQ(effect.GetWidth(), 16);
    EXPECT_EQ(effect.Letters()[1].source, IntRect(4, 0, 4, 8));
    EXPECT_EQ(effect.Letters()[2].index, 2);
    EXPECT_EQ(effect.Letters()[0].character, u'a');

    // A picture letter after the text: its cell, with its spaces around it.
    MemoryImage picture;
    picture.Create(20, 6);
    picture.mNumCols = 2;
    effect.AddImageLetter(&picture, 1, 3, 2, -1);
    const cTextEffectLetter& image = effect.Letters().back();
    EXPECT_EQ(image.left, 19);
    EXPECT_EQ(image.top, -1);
    EXPECT_EQ(image.source, IntRect(10, 0, 10, 6));
    EXPECT_EQ(image.character, 0);
    EXPECT_EQ(effect.GetWidth(), 16 + 3 + 10 + 2);

    // Centred on the width, and on the first letter's height.
    effect.Setup(Block(0, 100), Block(0, 100), -1);
    EXPECT_FLOAT_EQ(effect.Letters()[0].x, 3.0f - 31.0f / 2.0f);
    EXPECT_FLOAT_EQ(effect.Letters()[0].y, -4.0f);
    EXPECT_FLOAT_EQ(image.y, -1.0f - 4.0f);
}

TEST_F(TextEffectTest, AFontWithoutLayersGivesLettersThatDrawNothing) {
    ImageFont broken(kNoApp, files.WriteDescriptor("broken.txt", u"SetDefaultPointSize 16;\n"));
    cTextEffect effect;
    effect.Show(u"ab", &broken, 10, 10, -1, Block(0, 0), Block(0, 0));
    effect.StartAppear();
    effect.Update();
    ASSERT_EQ(effect.Letters().size(), 2u);
    EXPECT_EQ(effect.Letters()[0].image, nullptr);
    MemoryImage target = MakeBlackTarget(20, 20);
    Graphics g(&target);
    effect.Draw(&g);
    for (int32_t y = 0; y < 20; ++y) EXPECT_EQ(RowLetters(target, y, 0, 20), std::string(20, '.'));
}

TEST(TextEffectMotion, GrowTurnFadeFlyAndSlideFollowTheirCurves) {
    cTextEffectLetter letter;
    letter.x = 8.0f;
    letter.y = -4.0f;
    auto at = [&letter](const cMotionParams& p, int32_t t) {
        letter.transform.Reset();
        ApplyLetterMotion(p, t, letter);
        return letter.transform.GetMatrix();
    };
    cMotionParams p;
    p.SetDefaults();
    p.duration = 200;

    // Growing from nothing: 1 - (1 - t/D)^2.
    p.flags = kMotionGrow;
    p.growScale = -1.0f;
    for (int32_t t : {0, 50, 100, 150, 190}) {
        const float k = 1.0f - float(t) / 200.0f;
        EXPECT_NEAR(at(p, t).m00, 1.0f - k * k, 1e-5f) << t;
        EXPECT_NEAR(at(p, t).m02, 8.0f, 1e-5f) << t;  // placed at the letter
    }

    // With the bounce: the grow curve spans D - bounceTime, then one sine bump.
    p.flags = kMotionGrow | kMotionBounce;
    p.growScale = 15.0f;
    p.bounceTime = 100;
    EXPECT_NEAR(at(p, 50).m00, 1.0f + 15.0f * 0.25f, 1e-4f);
    EXPECT_NEAR(at(p, 150).m00, 1.0f + 0.25f, 1e-5f);
    // A bounce longer than the movement is the whole movement, not a division by a negative.
    p.bounceTime = 500;
    EXPECT_NEAR(at(p, 100).m00, 1.25f, 1e-5f);
    EXPECT_NEAR(at(p, 0).m00, 1.0f, 1e-5f);

    // Turning: the angle shrinks with the square of the time left.
    p.flags = kMotionTurn;
    at(p, 100);
    EXPECT_NEAR(letter.transform.mRot, 2.0f * 3.14159265f * 0.25f, 1e-5f);
    EXPECT_EQ(letter.color.alpha, 255);

    // Fading: alpha rounds t/D × 255.
    p.flags = kMotionFade;
    at(p, 50);
    EXPECT_EQ(letter.color.alpha, 64);

    // Flying in from the offset: (1 - t/D)^2 of it, plus the letter's place.
    p.flags = kMotionFly;
    p.offsetX = -200.0f;
    p.offsetY = 40.0f;
    const Matrix3 fly = at(p, 100);
    EXPECT_NEAR(fly.m02, -50.0f + 8.0f, 1e-4f);
    EXPECT_NEAR(fly.m12, 10.0f - 4.0f, 1e-4f);

    // Sliding from the text's centre: t/D of the letter's place.
    p.flags = kMotionSlide;
    const Matrix3 slide = at(p, 50);
    EXPECT_NEAR(slide.m02, 2.0f, 1e-5f);
    EXPECT_NEAR(slide.m12, -1.0f, 1e-5f);
}

TEST_F(TextEffectTest, EachLetterStartsAfterItsDelay) {
    cTextEffect effect;
    cMotionParams appear = Block(kMotionFade, 100, 40);
    effect.Show(u"ababa", plainFont.get(), 0, 0, -1, appear, Block(0, 100));
    EXPECT_TRUE(effect.IsHidden());
    effect.StartAppear();
    // Update n brings the fifth letter's timer to 10n - 160: it starts fading in after 160 ms.
    for (int32_t n = 1; n <= 17; ++n) {
        effect.Update();
        const int32_t t = 10 * n - 160;
        EXPECT_EQ(effect.Letters()[4].color.alpha, t <= 0 ? 0 : int32_t(std::lround(t / 100.0 * 255))) << n;
    }
    EXPECT_EQ(effect.Letters()[4].phase, cTextEffect::kAppearing);
    EXPECT_EQ(effect.Letters()[0].phase, cTextEffect::kShown);
    Run(effect, 8);
    EXPECT_EQ(effect.Letters()[4].phase, cTextEffect::kAppearing);
    effect.Update();  // timer 100: the movement is over
    EXPECT_TRUE(effect.IsShown());
    EXPECT_EQ(effect.Letters()[4].color.alpha, 255);
    Transform2D shown = effect.Letters()[4].transform;
    EXPECT_FLOAT_EQ(shown.GetMatrix().m02, effect.Letters()[4].x);
}

TEST_F(TextEffectTest, VanishingStartsAtItsTimeAndPlaysBackwards) {
    struct Case {
        int32_t vanishAt;
        int32_t firstVanishingUpdate;  // 0: never
    };
    for (const Case c : {Case{-1, 0}, Case{0, 1}, Case{50, 6}, Case{55, 6}, Case{60, 7}}) {
        cTextEffect effect;
        effect.Show(u"ab", plainFont.get(), 0, 0, c.vanishAt, Block(0, 0), Block(kMotionFade, 100, 10));
        effect.StartAppear();
        int32_t first = 0;
        for (int32_t n = 1; n <= 300 && first == 0; ++n) {
            effect.Update();
            if (effect.Letters()[0].phase == cTextEffect::kVanishing) first = n;
        }
        EXPECT_EQ(first, c.firstVanishingUpdate) << c.vanishAt;
    }

    cTextEffect effect;
    effect.Show(u"ab", plainFont.get(), 0, 0, 0, Block(0, 0), Block(kMotionFade, 200, 10));
    effect.Update();
    // The first update also steps the letters: letter 0 is 10 ms into its 200 ms, which is the
    // vanish block at 190 ms; letter 1 has just ended its wait, at the block's end: in full.
    EXPECT_EQ(effect.Letters()[0].color.alpha, 242);
    EXPECT_EQ(effect.Letters()[1].timer, 0);
    EXPECT_EQ(effect.Letters()[1].color.alpha, 255);
    Run(effect, 18);
    EXPECT_EQ(effect.Letters()[0].phase, cTextEffect::kVanishing);
    effect.Update();
    EXPECT_EQ(effect.Letters()[0].phase, cTextEffect::kGone);
    EXPECT_EQ(effect.Letters()[0].color.alpha, 0);
    EXPECT_FALSE(effect.IsFinished());
    effect.Update();
    EXPECT_TRUE(effect.IsFinished());
}

TEST_F(TextEffectTest, LetterSoundsPlayForEveryNthLetterOnce) {
    struct Case {
        int32_t sound, every;
        std::vector<int32_t> played;
    };
    for (const Case& c : {Case{0, 1, {0, 0, 0, 0, 0, 0, 0}}, Case{4, 3, {4, 4, 4}},
                          Case{4, 0, {4, 4, 4, 4, 4, 4, 4}}, Case{kNoSound, 1, {}}}) {
        FakeGuiServices services;
        cTextEffect effect;
        cMotionParams appear = Block(0, 50, 20);
        appear.sound = c.sound;
        appear.soundEvery = c.every;
        effect.Show(u"abababa", plainFont.get(), 0, 0, -1, appear, Block(0, 0));
        effect.StartAppear();
        Run(effect, 100);
        EXPECT_TRUE(effect.IsShown());
        EXPECT_EQ(services.playedSounds, c.played) << c.sound << " every " << c.every;
    }
}

TEST(TextEffectEmpty, IsHiddenShownAndFinishedAtOnce) {
    cTextEffect effect;
    cMotionParams p;
    p.SetDefaults();
    effect.Show(u"", nullptr, 0, 0, 0, p, p);
    effect.StartAppear();
    effect.Update();
    EXPECT_TRUE(effect.IsHidden());
    EXPECT_TRUE(effect.IsShown());
    EXPECT_TRUE(effect.IsFinished());
    effect.Clear();
    EXPECT_EQ(effect.GetWidth(), 0);
    EXPECT_EQ(effect.GetTime(), 0);
}

TEST_F(TextEffectTest, DrawsShownLettersAtTheirPlacesWithTheirAlpha) {
    cTextEffect effect;
    effect.Show(u"ab", plainFont.get(), 9.5f, 9.5f, -1, Block(0, 0), Block(0, 0));
    MemoryImage hidden = MakeBlackTarget(20, 20);
    {
        Graphics g(&hidden);
        effect.Draw(&g);  // hidden letters draw nothing
    }
    EXPECT_EQ(RowLetters(hidden, 10, 0, 20), "....................");

    effect.StartAppear();
    effect.Update();
    ASSERT_TRUE(effect.IsShown());
    MemoryImage target = MakeBlackTarget(20, 20);
    Graphics g(&target);
    effect.Draw(&g);
    // Width 8 centred on x 10, height 8 centred on y 10: a red glyph on columns 6..9 and a
    // green one on 10..13, rows 6..13 (their middles checked; the edges belong to the sub-pixel
    // blit).
    for (int32_t y : {8, 10, 11}) {
        EXPECT_EQ(RowLetters(target, y, 7, 9), "RR") << y;
        EXPECT_EQ(RowLetters(target, y, 11, 13), "GG") << y;
    }
    EXPECT_EQ(RowLetters(target, 4, 0, 20), "....................");
    EXPECT_EQ(RowLetters(target, 15, 0, 20), "....................");
    EXPECT_EQ(RowLetters(target, 10, 0, 5), ".....");
    EXPECT_EQ(RowLetters(target, 10, 15, 20), ".....");
    EXPECT_FALSE(g.GetTintImages());
}

}  // namespace
