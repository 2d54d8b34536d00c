/*
 * Feeds small font descriptor texts to FontData and checks the layers, character data, messages
 * and load state that come out. A TestHost stands in for the application: its callbacks hand out
 * images that have a size but no pixels, and keep the paths and messages they were given. Text is
 * turned into UTF-16 bytes and loaded, then the test looks up layers by name and compares their
 * fields. Later tests read the same kind of text from disk and from a mounted archive, and the
 * simpler width file as well. Commands run in the order written, so layers, images and defines
 * come before the commands that use them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/StringConvert.h"
#include "files/PakFile.h"
#include "files/PakInterface.h"
#include "files/PakWriter.h"
#include "graphics/text/FontData.h"
#include "tests/support/OwnPakInterface.h"
#include "tests/support/TempDir.h"

namespace {

// Reports a size and returns a null Image, which is enough here because bounds checks and default
// heights need the dimensions and not the pixels.
class FakeImage : public FontLayerImage {
public:
    FakeImage(int32_t w, int32_t h) : mWidth(w), mHeight(h) {}
    int32_t GetWidth() const override { return mWidth; }
    int32_t GetHeight() const override { return mHeight; }
    Image* GetImage() const override { return nullptr; }

private:
    int32_t mWidth;
    int32_t mHeight;
};

// Puts the low byte of each unit first, so u'a' becomes 61 00 and U+FEFF becomes FF FE. No byte
// order mark is added; a test that wants one writes it into its text.
std::vector<uint8_t> Utf16Le(const std::u16string& text) {
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}

// An application stand-in: images of 100 x 20 pixels for names ending in ".png", errors kept.
struct TestHost {
    // The callbacks capture this, so a copied or moved TestHost would still write into the object
    // it came from. Keep it in place and alive while a font loads through it.
    FontDataHost host;
    // Filled before the extension is looked at, so refused paths are recorded too.
    std::vector<std::string> loadedPaths;
    std::vector<std::string> shown;

    TestHost() {
        host.loadImage = [this](const std::string& path) -> std::shared_ptr<FontLayerImage> {
            loadedPaths.push_back(path);
            // The length test must come first: size() is unsigned, and size() - 4 would wrap
            // around for a shorter path.
            if (path.size() < 4 || path.substr(path.size() - 4) != ".png") return nullptr;
            return std::make_shared<FakeImage>(100, 20);
        };
        host.showError = [this](const std::string& text) { shown.push_back(text); };
    }

    // LoadFromBytes returns true even when a command in the text fails, so that is expected here
    // and the real outcome is read from IsLoaded. The directory of the path matters as well: with
    // the default, 'glyphs.png' is requested as fonts/glyphs.png.
    bool Load(FontData& font, const std::u16string& text, const std::string& path = "fonts/Test.txt") {
        const auto bytes = Utf16Le(text);
        EXPECT_TRUE(font.LoadFromBytes(&host, path, bytes.data(), bytes.size()));
        return font.IsLoaded();
    }
};

const char16_t* const kHeader =
    u"CreateLayer Main;\n"
    u"LayerSetImage Main 'glyphs.png';\n";

// One descriptor uses nearly the whole command set, and the checks follow each value to its field.
// Shadow is created last so that the copy has Main's finished settings to take over.
TEST(FontDataTest, BuildsLayersFromCommands) {
    TestHost t;
    FontData font;
    ASSERT_TRUE(t.Load(font, std::u16string(kHeader) +
        u"# glyphs of the main layer\n"
        u"SetDefaultPointSize 12;\n"
        u"Define chars ('a' 'b' 'V' \"'\");\n"
        u"CreateHorzSpanRectList rects (10, 20, 0, 0) (5 7 9 3);\n"
        u"LayerSetImageMap Main chars ((10 0 5 12) (15 0 7 14) (22 0 9 10) (31 2 3 4));\n"
        u"LayerSetCharWidths Main chars (6 8 10 4);\n"
        u"LayerSetCharOffsets Main ('a' 'b') ((1 -2) (0 3));\n"
        u"LayerSetKerningPairs Main ('aV' 'Va') (-3 2);\n"
        u"LayerSetCharOrders Main ('b') (5);\n"
        u"LayerSetAscent Main 11; LayerSetAscentPadding Main 1; LayerSetHeight Main 15;\n"
        u"LayerSetLineSpacingOffset Main -1; LayerSetSpacing Main 1; LayerSetPointSize Main 16;\n"
        u"LayerSetOffset Main (2, -1); LayerSetBaseOrder Main -10; LayerSetDrawMode Main 1;\n"
        u"LayerSetColorMult Main 0x80FF0000; LayerSetColorAdd Main (1, 0.5, 0, 1);\n"
        u"LayerPointRange Main 8 20; LayerRequireTags Main ('bold'); LayerExcludeTags Main ('Small' 'x');\n"
        u"SetCharMap ('A' 'c') ('a' 'a');\n"
        u"CreateLayerFrom Shadow Main; LayerSetImageMap Shadow chars rects;\n"))
        << (t.shown.empty() ? "" : t.shown.back());
    // Comparing with an empty list makes gtest print any unexpected messages.
    EXPECT_EQ(t.shown, std::vector<std::string>{});
    EXPECT_EQ(font.GetErrorText(), "");
    // A single entry: Shadow takes over Main's image without asking the host again.
    EXPECT_EQ(t.loadedPaths, (std::vector<std::string>{"fonts/glyphs.png"}));
    EXPECT_EQ(font.GetDefaultPointSize(), 12);
    ASSERT_EQ(font.GetLayers().size(), 2u);

    const FontLayerDef* main = font.FindLayer(u"main");
    ASSERT_NE(main, nullptr);
    // Lists are paired by position. The characters are a, b, V and the apostrophe, so a gets the
    // first rectangle and the apostrophe the fourth.
    EXPECT_EQ(main->GetCharData(u'a').imageRect, IntRect(10, 0, 5, 12));
    EXPECT_EQ(main->GetCharData(u'\'').imageRect, IntRect(31, 2, 3, 4));
    EXPECT_EQ(main->GetCharData(u'a').width, 6);
    EXPECT_EQ(main->GetCharData(u'a').offsetX, 1);
    EXPECT_EQ(main->GetCharData(u'a').offsetY, -2);
    EXPECT_EQ(main->GetCharData(u'b').order, 5);
    // A pair is stored with its first character and looked up by its second. 'aV' and 'Va' are
    // therefore separate entries, -3 and 2, and a pair that was not listed gives 0.
    EXPECT_EQ(main->GetCharData(u'a').GetKerning(u'V'), -3);
    EXPECT_EQ(main->GetCharData(u'V').GetKerning(u'a'), 2);
    EXPECT_EQ(main->GetCharData(u'V').GetKerning(u'b'), 0);
    // Asking for a character the layer does not know is allowed and gives zero values.
    EXPECT_EQ(main->GetCharData(u'z').width, 0);
    // Offsets were set after the image map: the default height was taken before them.
    EXPECT_EQ(main->mDefaultHeight, 14);
    // The 15 from LayerSetHeight wins over the default of 14, which matches the tallest rectangle,
    // the one for b.
    EXPECT_EQ(main->GetEffectiveHeight(), 15);
    EXPECT_EQ(main->mAscent, 11);
    EXPECT_EQ(main->mAscentPadding, 1);
    EXPECT_EQ(main->mLineSpacingOffset, -1);
    EXPECT_EQ(main->mSpacing, 1);
    EXPECT_EQ(main->mPointSize, 16);
    EXPECT_EQ(main->mOffsetX, 2);
    EXPECT_EQ(main->mOffsetY, -1);
    EXPECT_EQ(main->mBaseOrder, -10);
    EXPECT_EQ(main->mDrawMode, 1);
    // The number reads as alpha, red, green, blue, while RgbaColor takes alpha last: 0x80 becomes
    // the final 128.
    EXPECT_EQ(main->mColorMult, RgbaColor(255, 0, 0, 128));
    // Fractions are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 127.
    EXPECT_EQ(main->mColorAdd, RgbaColor(255, 127, 0, 255));
    EXPECT_EQ(main->mMinPointSize, 8);
    EXPECT_EQ(main->mMaxPointSize, 20);
    // Tags are converted to upper case when they are stored, so 'bold' comes back as BOLD.
    EXPECT_EQ(main->mRequiredTags, std::vector<std::u16string>{u"BOLD"});
    EXPECT_EQ(main->mExcludedTags, (std::vector<std::u16string>{u"SMALL", u"X"}));

    // Characters map through widths and the character map; image-map-only ones do not.
    EXPECT_EQ(font.MapChar(u'a'), u'a');
    EXPECT_EQ(font.MapChar(u'A'), u'a');
    EXPECT_EQ(font.MapChar(u'c'), u'a');
    EXPECT_EQ(font.MapChar(u'z'), 0);

    // The copy took everything, then got its own rectangle from the span list.
    const FontLayerDef* shadow = font.FindLayer(u"SHADOW");
    ASSERT_NE(shadow, nullptr);
    // The span list starts at (10, 20) and moves right by each width: x is 10, then 10 + 5 = 15,
    // 15 + 7 = 22 and 22 + 9 = 31. The height of 0 lets a rectangle start at y 20 in an image 20
    // high and still be within bounds.
    EXPECT_EQ(shadow->GetCharData(u'a').imageRect, IntRect(10, 20, 5, 0));
    // Main keeps its own rectangle, which shows that the copied character data is separate.
    EXPECT_EQ(main->GetCharData(u'a').imageRect, IntRect(10, 0, 5, 12));
    EXPECT_EQ(shadow->GetCharData(u'b').imageRect, IntRect(15, 20, 7, 0));
    EXPECT_EQ(shadow->GetCharData(u'\'').imageRect, IntRect(31, 20, 3, 0));
    EXPECT_EQ(shadow->GetCharData(u'b').width, 8);
    // The image itself is shared between the two layers; both point to the same object.
    EXPECT_EQ(shadow->mImage, main->mImage);
    EXPECT_EQ(shadow->mOwner, &font);

    // Defines live only while loading.
    EXPECT_EQ(font.GetDefine(u"chars"), nullptr);
}

// A command without its closing semicolon, and the exact error text it must leave. The spelling in
// these texts is part of what is compared.
struct ErrorCase {
    const char16_t* command;
    const char* error;
};

// Places every command on the same line of a fresh font, then checks the stored error, the full
// message and that the command after it did not run.
TEST(FontDataTest, CommandErrorsStopLoadingWithTheirLine) {
    // Several cases sit just past a limit of the 100 x 20 image: 90 + 11 ends at 101 and 15 + 6
    // ends at 21. With x at 2147483647 the right edge no longer fits in an int, and the rectangle
    // must still be refused. Other cases fix the order of checks: an unknown layer with lists of
    // different length reports the layer, not the size mismatch.
    const std::vector<ErrorCase> cases = {
        {u"Nonsense 1", "Unknown Command"},
        {u"define x 1", "Unknown Command"},
        {u"SetDefaultPointSize", "Invalid Number of Parameters"},
        {u"LayerSetAscent Main 1 2", "Invalid Number of Parameters"},
        {u"SetDefaultPointSize '12'", "Invalid Paramater Type"},
        {u"SetDefaultPointSize (12)", "Invalid Paramater Type"},
        {u"Define 5x 1", "Invalid Paramater Type"},
        {u"Define x (y)", "Unable to Dereference \"y\""},
        {u"LayerSetAscent Nobody 1", "Invalid Paramater Type"},
        {u"LayerSetAscent (Main) 1", "Invalid Paramater Type"},
        {u"LayerSetDrawMode Main 2", "Invalid Paramater Type"},
        {u"LayerSetDrawMode Main -1", "Invalid Paramater Type"},
        {u"LayerSetColorMult Main (1 0.5 0)", "Invalid Paramater Type"},
        {u"LayerSetColorAdd Main red", "Invalid Paramater Type"},
        {u"LayerSetOffset Main (1 2 3)", "Invalid Paramater Type"},
        {u"LayerSetImage Main 'missing.bmp'", "Failed to Load Image"},
        {u"LayerSetImage Main ('a.png')", "Invalid Paramater Type"},
        {u"LayerSetCharWidths Main ('a' 'b') (1)", "List Size Mismatch"},
        {u"LayerSetCharWidths Main ('a' 'bc') (1 2)", "Invalid Paramater Type"},
        {u"LayerSetCharWidths Main ('a' 'b') (1 x)", "Invalid Paramater Type"},
        {u"LayerSetCharWidths Nobody ('a' 'b') (1)", "Invalid Paramater Type"},
        {u"SetCharMap ('a') ('b' 'c')", "List Size Mismatch"},
        {u"SetCharMap ('a' 'bb') ('b' 'c')", "Invalid Paramater Type"},
        {u"LayerSetKerningPairs Main ('AV' 'ABC') (1 2)", "Invalid Paramater Type"},
        {u"LayerSetCharOffsets Main ('a') ((1 2 3))", "Invalid Paramater Type"},
        {u"LayerSetImageMap Main ('a') ((0 0 1))", "Invalid Paramater Type"},
        {u"LayerSetImageMap Main ('a') ((0 0 1 1) (0 0 1 1))", "List Size Mismatch"},
        {u"LayerSetImageMap Main ('a') ((-1 0 1 1))", "Image rectangle out of bounds"},
        {u"LayerSetImageMap Main ('a') ((0 0 101 1))", "Image rectangle out of bounds"},
        {u"LayerSetImageMap Main ('a') ((90 0 11 1))", "Image rectangle out of bounds"},
        {u"LayerSetImageMap Main ('a') ((0 15 1 6))", "Image rectangle out of bounds"},
        {u"LayerSetImageMap Main ('a') ((50 0 -5 10))", "Image rectangle out of bounds"},
        {u"LayerSetImageMap Main ('a') ((50 10 5 -10))", "Image rectangle out of bounds"},
        {u"LayerSetImageMap Main ('a') ((2147483647 0 2 1))", "Image rectangle out of bounds"},
        {u"LayerSetImageMap Bare ('a') ((0 0 1 1))", "Layer image not set"},
        {u"CreateHorzSpanRectList r (1 2 3) (4)", "Invalid Paramater Type"},
        {u"CreateLayer (x)", "Invalid Paramater Type"},
    };
    for (const auto& c : cases) {
        TestHost t;
        FontData font;
        const std::u16string text = std::u16string(kHeader) + u"CreateLayer Bare;\n\n  " + c.command + u";\nCreateLayer Never;";
        const std::string label = WStringToString(c.command);
        EXPECT_FALSE(t.Load(font, text)) << label;
        EXPECT_EQ(font.GetErrorText(), c.error) << label;
        EXPECT_EQ(font.FindLayer(u"Never"), nullptr) << label;
        // Stops the test here if nothing was shown, since back() on an empty vector is undefined.
        ASSERT_FALSE(t.shown.empty()) << label;
        // The last message is compared because some cases show more than one: an unknown layer is
        // reported before the type error that follows from it.
        EXPECT_EQ(t.shown.back(), "Font Descriptor Error in fonts/Test.txt\r\n" + std::string(c.error) +
                                      " on Line 5:\r\n\r\n" + label) << label;
        // The line counter is back at 0 once loading has ended, even after a failure.
        EXPECT_EQ(font.GetCurrentLine(), 0) << label;
    }
}

// An unknown layer name produces two messages for one command, first the specific one and then the
// general type error. Both carry the same line number.
TEST(FontDataTest, UndefinedLayerIsShownBeforeTheTypeError) {
    TestHost t;
    FontData font;
    EXPECT_FALSE(t.Load(font, u"CreateLayer Main;\nLayerSetSpacing Other 1;"));
    ASSERT_EQ(t.shown.size(), 2u);
    EXPECT_EQ(t.shown[0], "Font Descriptor Error in fonts/Test.txt\r\nUndefined Layer on Line 2:\r\n\r\nLayerSetSpacing Other 1");
    EXPECT_NE(t.shown[1].find("Invalid Paramater Type on Line 2:"), std::string::npos);
}

// Commands are not undone on failure. Kerning pairs and image maps differ in how far they get: the
// first carries on past a bad entry, the second stops there.
TEST(FontDataTest, GoodEntriesBeforeABadOneStay) {
    TestHost t;
    FontData font;
    // The kerning command fails first, so the image map behind it does not run. That is why the
    // image map is tried again below with a font of its own.
    EXPECT_FALSE(t.Load(font, std::u16string(kHeader) +
        u"LayerSetKerningPairs Main ('AV' 'ABC' 'To') (-3 2 -1);"
        u"LayerSetImageMap Main ('a' 'b' 'c') ((0 0 5 5) (0 0 101 5) (5 0 5 5));"));
    const FontLayerDef* main = font.FindLayer(u"Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetCharData(u'A').GetKerning(u'V'), -3);
    EXPECT_EQ(main->GetCharData(u'T').GetKerning(u'o'), -1);  // the walk went on past the bad pair
    EXPECT_EQ(font.GetErrorText(), "Invalid Paramater Type");

    FontData bounds;
    EXPECT_FALSE(t.Load(bounds, std::u16string(kHeader) +
        u"LayerSetImageMap Main ('a' 'b' 'c') ((0 0 5 5) (0 0 101 5) (5 0 5 5));"));
    main = bounds.FindLayer(u"Main");
    EXPECT_EQ(main->GetCharData(u'a').imageRect, IntRect(0, 0, 5, 5));
    // The rectangle for b ends at x 101 and ends the walk, so c keeps an empty rectangle although
    // its own entry is valid.
    EXPECT_EQ(main->GetCharData(u'c').imageRect, IntRect());
    EXPECT_EQ(main->mDefaultHeight, 0);  // not recomputed after the failure
}

// The far edge is exclusive: 90 + 10 = 100 and 0 + 20 = 20 match the image size and are accepted.
// An all-zero rectangle is accepted too.
TEST(FontDataTest, ImageRectangleMayEndAtTheImageEdge) {
    TestHost t;
    FontData font;
    ASSERT_TRUE(t.Load(font, std::u16string(kHeader) + u"LayerSetImageMap Main ('a' 'b') ((90 0 10 20) (0 0 0 0));"));
    EXPECT_EQ(font.FindLayer(u"main")->GetCharData(u'a').imageRect, IntRect(90, 0, 10, 20));
}

// Quotes are part of a layer's name, so the lookup has to include them. Letter case is ignored
// inside them as well.
TEST(FontDataTest, LayerNamesKeepTheirQuotesAndIgnoreCase) {
    TestHost t;
    FontData font;
    ASSERT_TRUE(t.Load(font, u"CreateLayer 'Outer Glow'; LayerSetSpacing 'outer glow' 3;"));
    EXPECT_EQ(font.FindLayer(u"'OUTER GLOW'")->mSpacing, 3);

    // The same name without quotes is a different name, and the layer is not found.
    FontData unquoted;
    EXPECT_FALSE(t.Load(unquoted, u"CreateLayer 'Glow'; LayerSetSpacing Glow 3;"));
    EXPECT_EQ(unquoted.GetErrorText(), "Invalid Paramater Type");
}

// A repeated name is reported but is not fatal. Both layers exist afterwards, and the name goes on
// meaning the first one.
TEST(FontDataTest, DuplicateLayerNameIsShownButLoadingGoesOn) {
    TestHost t;
    FontData font;
    ASSERT_TRUE(t.Load(font, u"CreateLayer A; LayerSetSpacing A 1; CreateLayer a; LayerSetSpacing A 2;"));
    ASSERT_EQ(t.shown.size(), 1u);
    EXPECT_NE(t.shown[0].find("Layer Already Exists on Line 1:"), std::string::npos);
    ASSERT_EQ(font.GetLayers().size(), 2u);
    // The spacing of 2 was set after the second layer was created, yet it lands on the first; the
    // second keeps 0.
    EXPECT_EQ(font.GetLayers().front().mSpacing, 2);
    EXPECT_EQ(font.GetLayers().back().mSpacing, 0);
}

// A define may name another define, and names ignore case: alias leads to IMG, which leads to
// 'glyphs.png'. One list can serve several commands, so (3 4) gives y the width 4 and Main the x
// offset 3.
TEST(FontDataTest, DefinesFeedTheCommands) {
    TestHost t;
    FontData font;
    ASSERT_TRUE(t.Load(font, std::u16string(kHeader) +
        u"Define Img 'glyphs.png'; Define Alias IMG; Define Sizes (3 4);"
        u"CreateLayer Second; LayerSetImage Second alias;"
        u"LayerSetCharWidths Main ('x' 'y') sizes; LayerSetOffset Main sizes;"));
    EXPECT_EQ(font.FindLayer(u"main")->GetCharData(u'y').width, 4);
    EXPECT_EQ(font.FindLayer(u"main")->mOffsetX, 3);
    EXPECT_NE(font.FindLayer(u"second")->mImage, nullptr);
    // An int argument is taken as written: a define does not count.
    FontData literal;
    EXPECT_FALSE(t.Load(literal, u"Define Size 12; SetDefaultPointSize Size;"));
    EXPECT_EQ(literal.GetErrorText(), "Invalid Paramater Type");
}

// Calls the tokenizer and the colour conversion directly, without loading anything. The whole text
// becomes one argument, read back with At(0).
TEST(FontDataTest, ColourForms) {
    FontData font;
    // Without an alpha byte, as in 0xFF0000, alpha becomes 255; in 0x7F00FF00 the leading byte
    // gives 127. The very large component, multiplied by 255, does not fit in an int and is held
    // at INT32_MAX.
    const std::vector<std::pair<std::u16string, RgbaColor>> good = {
        {u"0xFF0000", RgbaColor(255, 0, 0, 255)},
        {u"0x7F00FF00", RgbaColor(0, 255, 0, 127)},
        {u"(1, 0.5, 0, 1)", RgbaColor(255, 127, 0, 255)},
        {u"(0 0 0 0)", RgbaColor(0, 0, 0, 0)},
        {u"(99999999999999999999 0 0 1)", RgbaColor(INT32_MAX, 0, 0, 255)},
    };
    for (const auto& [text, expected] : good) {
        ListDataElement args;
        ASSERT_TRUE(font.TokenizeLine(text, args, false));
        RgbaColor color;
        EXPECT_TRUE(font.ElementToColor(args.At(0), color)) << WStringToString(text);
        EXPECT_EQ(color, expected) << WStringToString(text);
    }
    // Refused in turn: three components instead of four, a number in quotes, a component that is
    // not a number, and a list nested inside the list.
    for (const char16_t* text : {u"(1 0.5 0)", u"'0xFF'", u"(1 0 0 x1)", u"((1) 0 0 1)"}) {
        ListDataElement args;
        ASSERT_TRUE(font.TokenizeLine(text, args, false));
        RgbaColor color;
        EXPECT_FALSE(font.ElementToColor(args.At(0), color)) << WStringToString(text);
    }
}

// A point range of -1 leaves that end open. Upto20 therefore has no lower limit and From12 no
// upper one.
TEST(FontDataTest, LayersChosenByPointRangeAndTags) {
    TestHost t;
    FontData font;
    ASSERT_TRUE(t.Load(font,
        u"CreateLayer Any; CreateLayer Upto20; LayerPointRange Upto20 -1 20;"
        u"CreateLayer From12; LayerPointRange From12 12 -1;"
        u"CreateLayer Bold; LayerRequireTags Bold ('bold' 'big'); LayerExcludeTags Bold ('THIN');"));
    const auto& any = *font.FindLayer(u"any");
    const auto& upto20 = *font.FindLayer(u"upto20");
    const auto& from12 = *font.FindLayer(u"from12");
    const auto& bold = *font.FindLayer(u"bold");
    const std::vector<std::u16string> none;
    EXPECT_TRUE(any.Applies(0, none));
    // Both ends of a range belong to it: 20 still applies and 21 does not, 11 does not and 12
    // does.
    EXPECT_TRUE(upto20.Applies(20, none));
    EXPECT_FALSE(upto20.Applies(21, none));
    EXPECT_FALSE(from12.Applies(11, none));
    EXPECT_TRUE(from12.Applies(12, none));
    // Every required tag must be present, so BOLD without BIG is not enough. Extra tags do no
    // harm, but a single excluded one rules the layer out even when all required tags are there.
    EXPECT_FALSE(bold.Applies(12, {u"BOLD"}));
    EXPECT_TRUE(bold.Applies(12, {u"BIG", u"BOLD"}));
    EXPECT_TRUE(bold.Applies(12, {u"BIG", u"BOLD", u"OTHER"}));
    EXPECT_FALSE(bold.Applies(12, {u"BIG", u"BOLD", u"THIN"}));
    EXPECT_FALSE(bold.Applies(12, {u"big", u"bold"}));  // tags are stored upper case
    EXPECT_TRUE(any.Applies(12, {u"X"}));
}

// A FontData can be filled once. The second load has valid text and is still refused, and the
// point size stays 9.
TEST(FontDataTest, LoadsOnceAndSharesByReference) {
    TestHost t;
    FontData font;
    ASSERT_TRUE(t.Load(font, u"SetDefaultPointSize 9;"));
    const auto bytes = Utf16Le(u"SetDefaultPointSize 10;");
    EXPECT_FALSE(font.LoadFromBytes(&t.host, "x.txt", bytes.data(), bytes.size()));
    EXPECT_EQ(font.GetDefaultPointSize(), 9);

    // Made with new because the last Release deletes the object. The count starts at 0: two Retain
    // calls and one Release leave 1.
    auto* shared = new FontData();
    shared->Retain();
    shared->Retain();
    shared->Release();
    EXPECT_EQ(shared->GetRefCount(), 1);
    shared->Release();  // deletes it; the sanitizer would report a leak otherwise
}

TEST(FontDataTest, ReadsADescriptorFileWithImagesBesideIt) {
    testing_support::TempDir dir;
    // The mark is a literal of its own because a \x escape takes every hex digit after it, and the
    // C of CreateLayer is one. The doubled backslashes of the path are still doubled in the file,
    // where they stand for one separator each.
    const auto bytes = Utf16Le(u"\xFEFF" u"CreateLayer Main;\r\nLayerSetImage Main '..\\\\images\\\\glyphs.png';\r\n");
    dir.WriteFile("data/fonts/Font.txt", std::string(bytes.begin(), bytes.end()));
    TestHost t;
    FontData font;
    EXPECT_TRUE(font.Load(&t.host, dir.Str() + "/data/fonts/Font.txt"));
    EXPECT_TRUE(font.IsLoaded());
    ASSERT_EQ(t.loadedPaths.size(), 1u);
    std::string loaded = t.loadedPaths[0];
    // The loaded path can mix both separators, so they are made equal before comparing. The .. has
    // been resolved against the descriptor's directory, data/fonts.
    std::replace(loaded.begin(), loaded.end(), '\\', '/');
    EXPECT_EQ(loaded, dir.Str() + "/data/images/glyphs.png");

    FontData missing;
    // A missing file still returns true; only IsLoaded tells that nothing was read.
    EXPECT_TRUE(missing.Load(&t.host, dir.Str() + "/data/fonts/None.txt"));
    EXPECT_FALSE(missing.IsLoaded());

    // Without an application nothing is shown and no image loads.
    FontData bare;
    // With a null host the failure is still recorded in the font, so a caller can read the reason
    // from GetErrorText.
    const auto text = Utf16Le(u"CreateLayer Main; LayerSetImage Main 'a.png';");
    bare.LoadFromBytes(nullptr, "f.txt", text.data(), text.size());
    EXPECT_FALSE(bare.IsLoaded());
    EXPECT_EQ(bare.GetErrorText(), "Failed to Load Image");
}

TEST(FontDataTest, ReadsADescriptorFromTheMountedArchive) {
    const auto bytes = Utf16Le(u"\xFEFF" u"CreateLayer Main;\r\nLayerSetImage Main 'glyphs.png';\r\n");
    std::vector<uint8_t> archive;
    std::string error;
    // Stored with backslashes and mixed case, and requested further down with slashes and other
    // case. The lookup has to treat both as the same name.
    ASSERT_TRUE(BuildPakArchive({{"data\\fonts\\Arial12.txt", std::string(bytes.begin(), bytes.end()), {}}},
                                &archive, &error)) << error;
    testing_support::OwnPakInterface own;
    PakInterface& pak = *own;
    // Load is given no archive, so it can find this one only through the global interface. This
    // check makes sure that is the one being mounted.
    ASSERT_EQ(GetPakInterface(), &pak);
    ASSERT_TRUE(pak.MountPakArchiveBytes("main.pak", archive));

    TestHost t;
    FontData font;
    EXPECT_TRUE(font.Load(&t.host, "DATA/Fonts/arial12.TXT"));
    EXPECT_TRUE(font.IsLoaded());
    ASSERT_EQ(t.loadedPaths.size(), 1u);
}

// The width file gives the space width and the ascent, then pairs of character and width. Glyphs
// lie side by side in the image, so each one starts where the widths before it end.
TEST(FontDataTest, WidthFileForm) {
    // Line breaks count as plain spacing. The byte E9 is read as the character U+00E9.
    const std::string widths = "4 12\na 5 b 6\nB 7 c 0 \xE9 3 z 200\n";
    FontData font;
    auto image = std::make_shared<FakeImage>(30, 16);
    ASSERT_TRUE(font.LoadLegacyFromBytes(image, "w.txt", reinterpret_cast<const uint8_t*>(widths.data()), widths.size()));
    EXPECT_TRUE(font.IsLoaded());
    const FontLayerDef& layer = font.GetLayers().front();
    EXPECT_EQ(layer.mAscent, 12);
    EXPECT_EQ(layer.mDefaultHeight, 16);
    EXPECT_EQ(layer.mImage, image);
    EXPECT_EQ(layer.GetCharData(u' ').width, 4);
    // The left edges add up: a at 0, b at 5, B at 5 + 6 = 11, c at 18 with no width, U+00E9 at 18
    // and z at 21. The image is 30 wide, so of z's 200 only 30 - 21 = 9 can be shown.
    EXPECT_EQ(layer.GetCharData(u'a').imageRect, IntRect(0, 0, 5, 16));
    EXPECT_EQ(layer.GetCharData(u'b').imageRect, IntRect(5, 0, 6, 16));
    EXPECT_EQ(layer.GetCharData(u'B').imageRect, IntRect(11, 0, 7, 16));
    EXPECT_EQ(layer.GetCharData(u'\u00E9').imageRect, IntRect(18, 0, 3, 16));
    // Past the image's edge the glyph is cut, its advance kept.
    EXPECT_EQ(layer.GetCharData(u'z').imageRect, IntRect(21, 0, 9, 16));
    EXPECT_EQ(layer.GetCharData(u'z').width, 200);
    EXPECT_EQ(font.MapChar(u' '), u' ');
    EXPECT_EQ(font.MapChar(u'A'), u'a');  // listed only in lower case
    EXPECT_EQ(font.MapChar(u'B'), u'B');
    EXPECT_EQ(font.MapChar(u'c'), u'c');  // listed, even with width 0
    // The lower case form is not used for C: c is listed with width 0, unlike a and z, which do
    // stand in for their capitals.
    EXPECT_EQ(font.MapChar(u'C'), 0);
    EXPECT_EQ(font.MapChar(u'Z'), u'z');
    EXPECT_EQ(font.MapChar(u'q'), 0);

    EXPECT_FALSE(font.LoadLegacyFromBytes(image, "w.txt", nullptr, 0));

    testing_support::TempDir dir;
    FontData fromFile;
    dir.WriteFile("Widths.txt", "3 10 x 4");
    // The file was written as Widths.txt, so the name is found without regard to case.
    EXPECT_TRUE(fromFile.LoadLegacy(image, dir.Str() + "/widths.TXT"));
    EXPECT_EQ(fromFile.GetLayers().front().GetCharData(u'x').imageRect, IntRect(0, 0, 4, 16));
    FontData noFile;
    // Unlike Load, this call returns false when the file is missing.
    EXPECT_FALSE(noFile.LoadLegacy(image, dir.Str() + "/none.txt"));
    EXPECT_FALSE(noFile.IsLoaded());
}

}  // namespace
