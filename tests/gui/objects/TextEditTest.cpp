// Texts: no font, no drawing and no animations. Edit boxes: the keys and characters they take,
// the maximum length, the caret placed by the mouse, and editing without a font.
#include "graphics/context/Graphics.h"
#include "gui/objects/GuiKeys.h"
#include "gui/objects/sObjEditBox.h"
#include "gui/objects/sObjText.h"
#include "tests/gui/objects/ObjectTestSupport.h"

namespace gui_objects_test {
namespace {

// Each test makes objects through the base fixture and drives them by direct calls, then reads
// back text, caret and drawn strings. The font registered here is 10 wide for each character,
// which is what makes the expected positions simple: a caret behind two characters stands at 20.
// FONT_NOT_THERE is left unregistered, so naming it gives an object with a null font.
class TextEditTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        services_.fonts["FONT_TEXT"] = &font_;
    }
    // The box spans x 100 to 300 and y 40 to 70, and mouse positions in the tests are given in
    // those same coordinates. The maximum length is passed as text because it goes in as a layout
    // property.
    sObjEditBox& MakeBox(const std::string& maxLength = "5") {
        return Make<sObjEditBox>("editName", Box(100, 40, 200, 30),
                                 {{"_sFont", "FONT_TEXT"}, {"_intNumChar", maxLength}}, &Root());
    }
    FixedFont font_{10};
};

TEST_F(TextEditTest, TextWithoutAKnownFontNeverDrawsNorAnimates) {
    // The properties give an animation with its key and rate and also name it as the current one,
    // so the empty list shows that a text ignores them.
    sObjText& t = Make<sObjText>("txtTitle", Box(0, 0, 100, 20),
                                 {{"_sFont", "FONT_NOT_THERE"}, {"_iAniKey_pulse", "2"}, {"_iAniRate_pulse", "10"},
                                  {"_sAnimYet", "pulse"}});
    t.SetText(u"Hello");
    EXPECT_TRUE(t.GetAnimations().empty());
    EXPECT_FALSE(t.IsAnimating());
    MemoryImage target;
    target.Create(32, 32);
    Graphics g(&target);
    t.Draw(&g);
    // Without a font the drawing must stop before it puts anything into the graphics context.
    EXPECT_EQ(g.GetFont(), nullptr);

    sObjText& shown = Make<sObjText>("txtShown", Box(4, 8, 100, 20), {{"_sFont", "FONT_TEXT"}, {"_iAlign", "0"}});
    shown.SetText(u"Hi");
    shown.Draw(&g);
    // One entry, although two texts were drawn: the first had no font to record it.
    ASSERT_EQ(font_.drawn.size(), 1u);
    EXPECT_EQ(font_.drawn[0].text, u"Hi");
    EXPECT_EQ(shown.GetLineSpacing(), -1);
}

// The caret index is that of the character left of the caret, so -1 means before the first one,
// and the caret's x is (index + 1) * 10. SetText leaves the caret at the end, which is why the
// rows without Home start there.
TEST_F(TextEditTest, KeysEditAroundTheCaret) {
    struct Case {
        const char* what;
        std::u16string start;
        std::vector<int32_t> keys;
        std::u16string text;
        int32_t caretIndex;
        // Counted from the left edge of the box, not in the coordinates the mouse uses.
        int32_t caretX;
    };
    // Traced for Left, Backspace on "abc": the caret goes from 2 to 1, Backspace removes the 'b'
    // at 1, and the caret falls back to 0, at x 10. Codes that are not editing keys change neither
    // text nor caret; characters come in through KeyChar.
    const Case cases[] = {
        {"Home, Delete", u"abc", {kGuiKeyHome, kGuiKeyDelete}, u"bc", -1, 0},
        {"Backspace at the start", u"abc", {kGuiKeyHome, kGuiKeyBackspace}, u"abc", -1, 0},
        {"End, Backspace", u"abc", {kGuiKeyHome, kGuiKeyEnd, kGuiKeyBackspace}, u"ab", 1, 20},
        {"Delete at the end", u"abc", {kGuiKeyDelete}, u"abc", 2, 30},
        {"Left, Backspace", u"abc", {kGuiKeyLeft, kGuiKeyBackspace}, u"ac", 0, 10},
        {"Left past the start", u"ab", {kGuiKeyLeft, kGuiKeyLeft, kGuiKeyLeft}, u"ab", -1, 0},
        {"Right past the end", u"ab", {kGuiKeyHome, kGuiKeyRight, kGuiKeyRight, kGuiKeyRight}, u"ab", 1, 20},
        {"other keys", u"ab", {13, 65, 38}, u"ab", 1, 20},
    };
    for (const Case& c : cases) {
        // A new box for each row, so no text or caret carries over from the row before.
        sObjEditBox& box = MakeBox();
        box.SetText(c.start);
        for (int32_t key : c.keys) box.KeyDown(key);
        EXPECT_EQ(box.GetText(), c.text) << c.what;
        EXPECT_EQ(box.GetCaretIndex(), c.caretIndex) << c.what;
        EXPECT_EQ(box.GetCaretX(), c.caretX) << c.what;
    }
}

TEST_F(TextEditTest, CharactersAcceptedUpToTheMaximum) {
    struct Case {
        const char* what;
        std::u16string typed;
        std::string maxLength;
        std::u16string text;
    };
    const Case cases[] = {
        {"maximum 3", u"abcd", "3", u"abc"},
        {"letters, digits, space", u"Az 09", "9", u"Az 09"},
        {"a-umlaut and hyphen refused", u"a\u00E4-b", "9", u"ab"},
        {"Cyrillic range", u"\u0416\u0410\u044F\u040F\u0450", "9", u"\u0416\u0410\u044F"},
        {"maximum 0", u"a", "0", u""},
    };
    for (const Case& c : cases) {
        sObjEditBox& box = MakeBox(c.maxLength);
        for (char16_t ch : c.typed) box.KeyChar(ch);
        EXPECT_EQ(box.GetText(), c.text) << c.what;
        // A refused character must not move the caret either. The size is cast before 1 is taken
        // off, so an empty text gives -1 and not a wrapped unsigned number.
        EXPECT_EQ(box.GetCaretIndex(), static_cast<int32_t>(c.text.size()) - 1) << c.what;
    }
}

TEST_F(TextEditTest, TypingInsertsAfterTheCaret) {
    sObjEditBox& box = MakeBox();
    box.SetText(u"ac");
    // The caret moves from 1 to 0, behind the 'a', so the 'b' goes in at position 1 and the caret
    // follows it.
    box.KeyDown(kGuiKeyLeft);
    box.KeyChar(u'b');
    EXPECT_EQ(box.GetText(), u"abc");
    EXPECT_EQ(box.GetCaretIndex(), 1);
    EXPECT_EQ(box.GetCaretX(), 20);
    box.KeyDown(kGuiKeyHome);
    // With the caret at -1 the new character becomes the first one, and the caret ends behind it
    // at 0.
    box.KeyChar(u'0');
    EXPECT_EQ(box.GetText(), u"0abc");
    EXPECT_EQ(box.GetCaretIndex(), 0);
}

TEST_F(TextEditTest, ClicksPlaceTheCaret) {
    // The box starts at x 100; characters are 10 wide.
    struct Case {
        int32_t x;
        int32_t caretIndex;
        int32_t caretX;
    };
    // The offset from x 100 is rounded to the nearest gap between characters, halves going up, and
    // held within the text. For 117 the offset 17 is nearest to gap 2, which is index 1 and x 20;
    // 250 is held at gap 3.
    const Case cases[] = {
        {100, -1, 0},  // on its left edge
        {103, -1, 0},  // left half of the first character
        {105, 0, 10},  // its middle counts as the right half
        {117, 1, 20},  // right half of the second
        {112, 0, 10},  // left half of the second
        {130, 2, 30},  // the end of the text
        {250, 2, 30},  // beyond the end
    };
    sObjEditBox& box = MakeBox();
    box.SetText(u"abc");
    for (const Case& c : cases) {
        box.MouseMove(c.x, 50);
        // The result is false even though the click has moved the caret, so it says nothing about
        // whether the box used it.
        EXPECT_FALSE(box.MouseDown(c.x, 50, 1)) << "never handled";
        EXPECT_EQ(box.GetCaretIndex(), c.caretIndex) << c.x;
        EXPECT_EQ(box.GetCaretX(), c.caretX) << c.x;
        // Ends the drag that the press began; otherwise the next MouseMove would already shift the
        // caret, and the row would not test its click.
        box.MouseUp(c.x, 50, 1);
    }
}

TEST_F(TextEditTest, CaretLeftOfTheBox) {
    sObjEditBox& box = MakeBox();
    box.SetText(u"abc");
    // Called directly because x 90 lies outside the box. The negative offset is held at the start
    // of the text.
    box.PlaceCaretAt(90);
    EXPECT_EQ(box.GetCaretIndex(), -1);
    EXPECT_EQ(box.GetCaretX(), 0);
}

// No SetText comes first here, so this covers the caret a box is created with.
TEST_F(TextEditTest, NewBoxPutsTheCaretAfterTheFirstCharacterTyped) {
    sObjEditBox& box = MakeBox();
    box.KeyChar(u'a');
    EXPECT_EQ(box.GetCaretIndex(), 0);
    EXPECT_EQ(box.GetCaretX(), 10);
    box.KeyChar(u'b');
    EXPECT_EQ(box.GetCaretX(), 20);
}

TEST_F(TextEditTest, DraggingKeepsTheCaptureAndMovesTheCaret) {
    sObjEditBox& box = MakeBox();
    sObjEditBox& other = Make<sObjEditBox>("editOther", Box(100, 100, 200, 30), {{"_sFont", "FONT_TEXT"}}, &Root());
    box.SetText(u"abcd");
    // Given by hand, so that the test does not depend on how the box would come to hold it.
    Root().SetCapture(&box);
    box.MouseDown(101, 50, 1);
    EXPECT_TRUE(box.IsDragging());
    box.MouseMove(128, 50);
    // Offset 28 is nearest to the gap at 30, behind the third character.
    EXPECT_EQ(box.GetCaretIndex(), 2);
    // While dragging the box keeps the capture from its neighbour.
    other.MouseMove(150, 110);
    EXPECT_EQ(Root().GetCapture(), &box);
    box.MouseUp(128, 50, 1);
    other.MouseMove(150, 110);
    EXPECT_EQ(Root().GetCapture(), &other);
    // Leaving the box ends a drag.
    box.MouseDown(101, 50, 1);
    box.MouseMove(500, 500);
    EXPECT_FALSE(box.IsDragging());
}

TEST_F(TextEditTest, BoxWithoutAFontStillEdits) {
    sObjEditBox& box = Make<sObjEditBox>("editName", Box(100, 40, 200, 30), {{"_sFont", "FONT_NOT_THERE"}});
    EXPECT_EQ(box.GetFont(), nullptr);
    // The maximum when the layout gives no _intNumChar.
    EXPECT_EQ(box.GetMaxLength(), 19);
    // The literal is wrapped in a string because a loop over the bare array would also type its
    // terminating zero.
    for (char16_t ch : std::u16string(u"abc")) box.KeyChar(ch);
    box.KeyDown(kGuiKeyLeft);
    box.KeyDown(kGuiKeyBackspace);
    // Placing the caret needs character widths, which are missing here; the click just has to get
    // through.
    box.MouseDown(150, 50, 1);
    box.SetText(u"xyz");
    EXPECT_EQ(box.GetText(), u"xyz");
    // With no font to measure by, the caret's x stays 0 whatever the text.
    EXPECT_EQ(box.GetCaretX(), 0);
    MemoryImage target;
    target.Create(32, 32);
    Graphics g(&target);
    box.Draw(&g);
}

TEST_F(TextEditTest, CaretSpansTheBoxHeight) {
    sObjEditBox& box = MakeBox();
    EXPECT_EQ(box.GetCaretHeight(), 30);
    box.SetText(u"ab");
    MemoryImage target;
    target.Create(400, 100);
    Graphics g(&target);
    box.Draw(&g);
    ASSERT_EQ(font_.drawn.size(), 1u);
    // Baseline: the box's middle (55) plus (16 - 16 / 6 - 1) / 2.
    EXPECT_EQ(font_.drawn[0].y, 55 + 6);
    EXPECT_EQ(font_.drawn[0].x, 100);
}

}  // namespace
}  // namespace gui_objects_test
