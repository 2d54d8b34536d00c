// Speech balloons: the frame around the text, the text's lines, the queue behind "hide".
#include <gtest/gtest.h>

#include "graphics/context/Graphics.h"
#include "gui/objects/sObjBaloon.h"
#include "tests/gui/objects/ObjectTestSupport.h"

namespace gui_objects_test {
namespace {

// Registers one font and a picture for each frame piece before a test starts. The left corners are
// 10 wide and the right ones 12, the upper 6 high and the lower 8, so a swapped corner changes the
// expected rectangles.
class BaloonTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        services_.fonts["FONT_TEXT"] = &font_;
        const struct {
            const char* key;
            int32_t w, h;
        } pieces[] = {{"lu", 10, 6}, {"ru", 12, 6}, {"rd", 12, 8}, {"ld", 10, 8},
                      {"hr", 2, 6},  {"vr", 10, 2}, {"arr", 16, 16}, {"fon", 4, 4}};
        for (const auto& p : pieces) AddPicture(p.key, p.w, p.h);
    }
    // Both keyframes of "appear" and of "hide" hold the same value, so the clips take time to play
    // without moving the frame that the tests measure. The font and width can be changed to reach
    // the unusual cases.
    sObjBaloon& Balloon(const std::string& font = "FONT_TEXT", float width = 200) {
        return Make<sObjBaloon>("baloon", Box(100, 100, width, 32),
                                {{"_keyImgLU", "lu"}, {"_keyImgRU", "ru"}, {"_keyImgRD", "rd"},
                                 {"_keyImgLD", "ld"}, {"_keyImgHR", "hr"}, {"_keyImgVR", "vr"},
                                 {"_keyImgArr", "arr"}, {"_keyImgFon", "fon"}, {"_sFont", font},
                                 {"_iLineSpacing", "5"}, {"_iDeltaFrom", "2"}, {"_fXPointArr", "3"},
                                 {"_fYPointArr", "4"}, {"_iAniKey_appear", "3"}, {"_iAniRate_appear", "10"},
                                 {"_sAniKey_appear_1", "t(0,0)"}, {"_sAniKey_appear_3", "t(0,0)"},
                                 {"_iAniKey_hide", "3"}, {"_iAniRate_hide", "10"},
                                 {"_sAniKey_hide_1", "t(0,0)"}, {"_sAniKey_hide_3", "t(0,0)"}});
    }
    // Runs updates until no clip plays and no text waits. The limit of 500 ends the loop if the
    // balloon gets stuck, and the test's next checks then fail instead of hanging.
    static void Settle(sObjBaloon& b) {
        for (int i = 1; i < 500 && (b.IsAnimating() || b.IsQueued()); ++i) b.Update(i);
    }
    FixedFont font_{10, 20, 16};
};

TEST_F(BaloonTest, ShowSizesTheTextAndLaysTheFrameAroundIt) {
    sObjBaloon& b = Balloon();
    std::u16string text;
    for (int i = 0; i < 5; ++i) text += u"aaaaaaaa ";
    b.Show({}, text);  // 450 pixels in a width of 200: three lines
    EXPECT_TRUE(b.IsShown());
    EXPECT_TRUE(b.IsAnimating());
    // At 10 pixels a character a line holds 20, so two words of 9 characters with their spaces fit
    // and five words need three lines. The first line takes the font's 20 pixels and each further
    // one adds the line spacing of 5, which gives 30.
    EXPECT_EQ(b.GetRestCorners(), Box(100, 100, 200, 20 + 2 * 5));
    // The corners lie outside the text box: LU starts at 100 - 10 = 90 and 100 - 6 = 94, while RD
    // starts at the box's far corner, 300 and 130, and ends at 312 and 138.
    EXPECT_EQ(b.GetFrameQuad(sObjBaloon::kQuadLU), Box(90, 94, 10, 6));
    EXPECT_EQ(b.GetFrameQuad(sObjBaloon::kQuadRU), Box(300, 94, 12, 6));
    EXPECT_EQ(b.GetFrameQuad(sObjBaloon::kQuadRD), Box(300, 130, 12, 8));
    EXPECT_EQ(b.GetFrameQuad(sObjBaloon::kQuadLD), Box(90, 130, 10, 8));
    EXPECT_EQ(b.GetFrameQuad(sObjBaloon::kVRLeft), Box(90, 100, 10, 30));
    EXPECT_EQ(b.GetFrameQuad(sObjBaloon::kHRTop), Box(100, 94, 200, 6));
    EXPECT_EQ(b.GetFrameQuad(sObjBaloon::kBandTop), Box(100, 94, 200, 6));
    // The arrow's centre sits at RD's far corner plus the arrow point.
    const sQuad& arrow = b.GetArrowQuad();
    EXPECT_FLOAT_EQ((arrow[0].x + arrow[2].x) / 2, 312 + 3);
    EXPECT_FLOAT_EQ((arrow[0].y + arrow[2].y) / 2, 138 + 4);

    MemoryImage target;
    target.Create(400, 300);
    Graphics g(&target);
    b.Draw(&g);
    ASSERT_FALSE(font_.drawn.empty());
    EXPECT_LE(font_.drawn[0].text.size(), 20u);  // at most 20 characters of 10 pixels a line
}

// Say puts a text in the queue, and an update shows it once no clip is playing. If a balloon is
// up, "hide" starts at once: IsShown turns false, but the old text stays until the clip is over. A
// second Say in that same update skips the wait.
TEST_F(BaloonTest, SayWaitsForHideAndTwoSaysShowTheSecondAtOnce) {
    sObjBaloon& b = Balloon();
    b.Say({}, u"first");
    EXPECT_TRUE(b.IsQueued());
    b.Update(1);  // nothing plays: the queued text shows
    EXPECT_EQ(b.GetText(), u"first");
    Settle(b);
    EXPECT_TRUE(b.IsShown());

    b.Say({}, u"second");  // "hide" plays first
    EXPECT_TRUE(b.IsQueued());
    EXPECT_FALSE(b.IsShown());
    EXPECT_EQ(b.GetText(), u"first");
    Settle(b);
    EXPECT_EQ(b.GetText(), u"second");
    EXPECT_TRUE(b.IsShown());

    b.Say({}, u"third");
    b.Say({}, u"fourth");  // in the same update: shown at once, in the last pose of "appear"
    EXPECT_EQ(b.GetText(), u"fourth");
    EXPECT_FALSE(b.IsQueued());
    EXPECT_FALSE(b.IsAnimating());
    EXPECT_TRUE(b.IsShown());

    // Hide called from outside drops a text waiting behind the running "hide".
    b.Say({}, u"fifth");
    b.Hide();
    Settle(b);
    // The old text remains readable after hiding, which shows that "fifth" was dropped and not
    // shown later.
    EXPECT_EQ(b.GetText(), u"fourth");
    EXPECT_FALSE(b.IsShown());
}

// A balloon that is already fully transparent starts no clip and stays marked as shown. With alpha
// restored, the same call clears the mark immediately while the clip is still running.
TEST_F(BaloonTest, HideAtAlphaZeroDoesNothing) {
    sObjBaloon& b = Balloon();
    b.Show({}, u"hello");
    Settle(b);
    b.SetAlpha(0);
    b.Hide();
    EXPECT_TRUE(b.IsShown());
    EXPECT_FALSE(b.IsAnimating());
    b.SetAlpha(255);
    b.Hide();
    EXPECT_FALSE(b.IsShown());
    EXPECT_TRUE(b.IsAnimating());
}

// Without its font the balloon has no animations even though its properties define them, Show is
// refused, and Draw leaves the graphics context's font unset.
TEST_F(BaloonTest, UnknownFontNeverDrawsNorAnimatesAndZeroWidthIsOneLine) {
    sObjBaloon& lost = Balloon("FONT_NOT_THERE");
    EXPECT_TRUE(lost.GetAnimations().empty());
    lost.Show({}, u"hello");
    EXPECT_FALSE(lost.IsShown());
    MemoryImage target;
    target.Create(32, 32);
    Graphics g(&target);
    lost.Draw(&g);
    EXPECT_EQ(g.GetFont(), nullptr);

    sObjBaloon& thin = Balloon("FONT_TEXT", 0);
    thin.Show({}, u"hello");
    // A width of 0 does not break the text into one line per character: the height is that of a
    // single line, 20.
    EXPECT_EQ(thin.GetRestCorners(), Box(100, 100, 0, 20));
}

// The pictures are already loaded when the balloon has been made. Nothing else in the test holds
// them, so one release must unload all eight; a piece left out would be named by its key.
TEST_F(BaloonTest, ReleaseGivesBackEveryPiece) {
    sObjBaloon& b = Balloon();
    for (const char* key : {"lu", "ru", "rd", "ld", "hr", "vr", "arr", "fon"}) EXPECT_TRUE(IsImageLoaded(key));
    b.ReleaseImages();
    for (const char* key : {"lu", "ru", "rd", "ld", "hr", "vr", "arr", "fon"}) EXPECT_FALSE(IsImageLoaded(key)) << key;
}

}  // namespace
}  // namespace gui_objects_test
