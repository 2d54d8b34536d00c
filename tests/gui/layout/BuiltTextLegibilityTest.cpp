// The texts of the built data set, over the built pictures: every text object and button
// caption of every layout reaches the WCAG 2 contrast against the pixels under its letters,
// and every string the layouts show fits its box at its font. The pictures are the ones the
// build rendered, so a redrawn picture that hides a text fails here, named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/Rect.h"
#include "files/PakFile.h"
#include "files/PakInterface.h"
#include "graphics/context/Graphics.h"
#include "graphics/d3d/Vertex3D.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/text/ImageFont.h"
#include "graphics/text/SysFont.h"
#include "gui/data/IniRead.h"
#include "gui/layout/LayoutFile.h"
#include "gui/objects/sObjButton.h"
#include "gui/objects/sObjText.h"
#include "gui/tables/ImageTable.h"
#include "gui/tables/TextTable.h"
#include "raster/TriVertex.h"
#include "raster/TriangleStrip.h"
#include "tests/support/OwnPakInterface.h"
#include "tests/support/PakFileBytes.h"
#include "tests/support/PictureFileServices.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TextContrast.h"

using testing_support::ContrastRatio;
using testing_support::NeededContrast;

TEST(TextContrast, FollowsTheWcagFormula) {
    struct Case {
        uint32_t a, b;
        double ratio;
    } cases[] = {
        {0x000000, 0xFFFFFF, 21.0},  // the largest
        {0xFFFFFF, 0xFFFFFF, 1.0},   // none
        {0x777777, 0xFFFFFF, 4.48},  // the grey that just misses 4.5
        {0x767676, 0xFFFFFF, 4.54},  // the grey that just reaches it
        {0xFF0000, 0xFFFFFF, 4.00},  // the channels weigh differently
        {0x0000FF, 0x000000, 2.44},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01) << std::hex << c.a << " " << c.b;
        EXPECT_DOUBLE_EQ(ContrastRatio(c.a, c.b), ContrastRatio(c.b, c.a));
    }
    EXPECT_EQ(NeededContrast(true, 18.0), 3.0);
    EXPECT_EQ(NeededContrast(true, 17.9), 4.5);
    EXPECT_EQ(NeededContrast(false, 40.0), 4.5);
}

#ifdef VORN_GAME_DIR

namespace {

constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
// The share of a text's letter pixels that must reach the ratio: a few may fall on a picture's
// highlight or outline without making the text hard to read.
constexpr double kLegibleShare = 0.95;
// A letter pixel is one the glyph covers at least this much (anti-aliased edges are not).
constexpr double kLetterCoverage = 0.6;

// The narrow text of a UTF-16LE descriptor (the image fonts' first comment line is ASCII).
std::string Narrowed(const std::string& utf16) {
    std::string out;
    for (size_t i = 2; i + 1 < utf16.size(); i += 2) out += utf16[i + 1] == 0 ? utf16[i] : '?';
    return out;
}

std::string Attribute(const std::string& element, const std::string& name) {
    std::smatch m;
    if (std::regex_search(element, m, std::regex("\\b" + name + "=\"([^\"]*)\""))) return m[1];
    return "";
}

struct ManifestFont {
    std::unique_ptr<Font> font;
    bool bold = false;
    double pixels = 0;  // the size the face was asked for
};

// The fonts of data/data.xml, made as the game makes them: system faces by family and point
// size, image fonts from their descriptors (whose first line says size and weight).
std::map<std::string, ManifestFont> LoadManifestFonts() {
    std::map<std::string, ManifestFont> fonts;
    const std::string manifest = testing_support::ReadPakFileBytes("data/data.xml");
    EXPECT_FALSE(manifest.empty());
    const std::regex element("<Font [^>]*>");
    for (auto it = std::sregex_iterator(manifest.begin(), manifest.end(), element); it != std::sregex_iterator(); ++it) {
        const std::string e = it->str();
        const std::string path = Attribute(e, "path");
        ManifestFont f;
        if (path.rfind("!sys:", 0) == 0) {
            const int32_t points = std::stoi(Attribute(e, "size"));
            f.bold = Attribute(e, "bold") == "1";
            f.pixels = points * 4.0 / 3.0;
            f.font = std::make_unique<SysFont>(path.substr(5), points, f.bold);
        } else {
            const std::string head = Narrowed(testing_support::ReadPakFileBytes(path)).substr(0, 200);
            std::smatch m;
            EXPECT_TRUE(std::regex_search(head, m, std::regex("\\((\\d+) pixels(, bold)?\\)"))) << path;
            if (!m.empty()) {
                f.pixels = std::stoi(m[1]);
                f.bold = m[2].matched;
            }
            auto image = std::make_unique<ImageFont>(static_cast<GraphicsHost*>(nullptr), path);
            EXPECT_TRUE(image->IsLoaded()) << path;
            f.font = std::move(image);
        }
        fonts[Attribute(e, "id")] = std::move(f);
    }
    return fonts;
}

// A memory canvas that also draws the textured quads the objects draw their pictures with
// (on screen the display device draws them), through the software triangle path.
class PictureCanvas : public MemoryImage {
public:
    void DrawTrianglesCentered(Image* source, const Vertex3D* vertices, int32_t triangleCount, const IntRect& clip,
                               const RgbaColor& color, int32_t drawMode, float tx, float ty, bool bilinear) override {
        std::vector<TriVertex> corners(static_cast<size_t>(triangleCount) * 3);
        for (size_t i = 0; i < corners.size(); ++i) {
            // the quads come in the 3D space, whose y grows upwards
            corners[i] = {vertices[i].x + tx, -vertices[i].y + ty, vertices[i].u, vertices[i].v, 0xFFFFFFFF};
        }
        BlitTriangles(source, corners.data(), triangleCount, clip, color, drawMode, 0, 0, bilinear);
    }
};

// A screen-sized canvas filled with one opaque colour.
std::unique_ptr<MemoryImage> Canvas(uint32_t rgb) {
    auto image = std::make_unique<PictureCanvas>();
    image->Create(kScreenWidth, kScreenHeight);
    Graphics g(image.get());
    g.SetColor(RgbaColor(rgb));
    g.FillRect(0, 0, kScreenWidth, kScreenHeight);
    return image;
}

uint32_t Pixel(MemoryImage& image, int32_t x, int32_t y) { return image.GetBits()[y * kScreenWidth + x] & 0xFFFFFF; }

// What one text of a layout draws: its words, font, colour and box.
struct ShownText {
    std::string object;
    std::u16string text;
    std::string fontName;
    RgbaColor color;
    IntRect box;
    int32_t lineSpacing = -1;
    int32_t alignment = -1;
    bool centredVertically = false;  // a button's caption
};

IntRect RestBox(const sObj& object) {
    const sQuad& q = object.GetRestCorners();
    return IntRect(static_cast<int32_t>(q[0].x), static_cast<int32_t>(q[0].y), static_cast<int32_t>(q[2].x - q[0].x),
                   static_cast<int32_t>(q[2].y - q[0].y));
}

RgbaColor ObjectColor(const sObj& o) {
    return RgbaColor(static_cast<int32_t>(o.GetRed()), static_cast<int32_t>(o.GetGreen()),
                     static_cast<int32_t>(o.GetBlue()), o.GetAlpha());
}

// Draws a shown text as its object would, with `font`.
void DrawShownText(Graphics& g, Font* font, const ShownText& t) {
    g.SetFont(font);
    g.SetColor(t.color);
    IntRect box = t.box;
    if (t.centredVertically) box.y = t.box.y + t.box.height / 2 - g.MeasureWrappedHeight(t.box.width, t.text, -1) / 2;
    g.DrawWrappedText(box, t.text, t.lineSpacing, t.alignment);
}

// Texts a screen writes into a layout's text object at run time: the strings of the text
// table whose keys match.
struct FilledIn {
    const char* layout;
    const char* object;
    const char* keys;
};
const FilledIn kFilledIn[] = {
    {"mnSplash", "txtSplashName", "txtSplash\\w+"},
    {"dlgBuy", "txtItemName", "upg\\w+Name\\d*"},
    {"dlgBuy", "txtItemDesc", "upg\\w+Desc\\d*"},
    {"dlgBuy", "txtItemMessage", "shop(NoMoreUpgrade|NoMoney|NeedLocation|Buy|BuyRecommended)"},
    {"mnMap", "txtLevelStatus", "txtMap(NotPlay|Fail|ThirdPlace|SecondPlace|FirstPlace)"},
};

// Every entry of the built text table.
std::vector<sTextEntry> TextTableEntries() {
    const std::string bytes = testing_support::ReadPakFileBytes("data/data.txt");
    std::vector<sTextEntry> entries;
    EXPECT_TRUE(ParseTextTable(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), entries));
    return entries;
}

constexpr char16_t kSample[] = u"Sample 1234";

struct BuiltTexts : ::testing::Test {
    PictureFileServices services;
    testing_support::ScopedWorkingFolder cwd{VORN_GAME_DIR};
    testing_support::OwnPakInterface pak;  // the archive goes with the test
    std::map<std::string, ManifestFont> fonts;
    std::vector<sTextEntry> table;

    BuiltTexts() {
        InitSpanFunctionTable();
        EXPECT_TRUE((*pak).MountPakArchive("main.pak"));
        EXPECT_TRUE(OpenDataContainer()) << LastLayoutError();
        EXPECT_TRUE(LoadTextTable());
        fonts = LoadManifestFonts();
        table = TextTableEntries();
        for (auto& [name, f] : fonts) services.fonts[name] = f.font.get();
    }
    ~BuiltTexts() override {
        FreeLayoutData();
        ClearTextTable();
    }

    // Every text a layout shows as it loads: text objects (a sample where the screen fills the
    // words in at run time) and button captions.
    std::vector<ShownText> TextsOf(const std::string& layout, const sObjList& objects) {
        std::vector<ShownText> texts;
        for (sObj* o : objects) {
            if (!o->IsVisible()) continue;
            if (auto* text = dynamic_cast<sObjText*>(o)) {
                if (text->GetFont() == nullptr) continue;
                ShownText t{o->GetName(), text->GetText(), o->GetProperty("_sFont"), ObjectColor(*o), RestBox(*o),
                            text->GetLineSpacing(), text->GetAlignment(), false};
                bool filled = false;
                for (const FilledIn& f : kFilledIn) {
                    if (layout != f.layout || o->GetName() != f.object) continue;
                    const std::regex keys(f.keys);
                    size_t found = 0;
                    for (const sTextEntry& e : table) {
                        if (!std::regex_match(e.key, keys)) continue;
                        t.text = e.text;
                        texts.push_back(t);
                        ++found;
                    }
                    EXPECT_GT(found, 0u) << f.keys;
                    filled = true;
                }
                if (filled) continue;
                if (t.text.empty()) t.text = kSample;
                texts.push_back(t);
            } else if (auto* button = dynamic_cast<sObjButton*>(o)) {
                if (button->GetCaption().empty() || fonts.count(o->GetProperty("_sFont")) == 0) continue;
                texts.push_back({o->GetName(), button->GetCaption(), o->GetProperty("_sFont"), ObjectColor(*o),
                                 RestBox(*o), -1, 0, true});
            }
        }
        return texts;
    }
};

// Pictures that the screen never shows together with a text of the same layout (the level
// result's question is asked instead of the closing sign; one badge shows at a time; the
// loading screen's words give way to its button).
struct ShownApart {
    const char* layout;
    const char* text;
    std::vector<std::string> pictures;
};
const ShownApart kShownApart[] = {
    {"dlgLevelUp", "txtMessage", {"sprSign"}},
    {"dlgLevelUp", "txtLevelUpSign", {"sprMaster", "sprExpert"}},
    {"dlgLevelUp", "txtMasterSign", {"sprLevelUp", "sprExpert"}},
    {"dlgLevelUp", "txtExpertSign", {"sprLevelUp", "sprMaster"}},
    {"mnLoadingGame", "txtLoading", {"btnClickHere"}},  // the button takes its place
};

const std::vector<std::string>& PicturesApartFrom(const std::string& layout, const std::string& text) {
    static const std::vector<std::string> kNone;
    for (const ShownApart& a : kShownApart) {
        if (layout == a.layout && text == a.text) return a.pictures;
    }
    return kNone;
}

// The colour a screen paints under its layout, for the screens that do (opaque black where
// the layout's own pictures have to cover what lies beneath).
uint32_t PaintedUnder(const std::string& layout) {
    if (layout == "mnSplash") {
        const char* ini = "DATA\\SPLASH\\param.ini";
        return static_cast<uint32_t>(IniReadInt(ini, "back_color", "red") << 16 |
                                     IniReadInt(ini, "back_color", "green") << 8 | IniReadInt(ini, "back_color", "blue"));
    }
    return 0x1000000;  // none
}

// Draws the layout's objects in order onto a canvas of one colour, every text and the
// pictures named left out.
void DrawWithoutTexts(const sObjList& objects, MemoryImage& canvas, const std::vector<std::string>& leftOut) {
    Graphics g(&canvas);
    for (sObj* o : objects) {
        if (dynamic_cast<sObjText*>(o) != nullptr) continue;
        if (std::find(leftOut.begin(), leftOut.end(), o->GetName()) != leftOut.end()) continue;
        if (auto* button = dynamic_cast<sObjButton*>(o)) {
            const std::u16string caption = button->GetCaption();
            button->SetCaption(u"");
            button->Draw(&g);
            button->SetCaption(caption);
            continue;
        }
        o->Draw(&g);
    }
}

struct Legibility {
    size_t letters = 0;       // letter pixels over the layout's own pictures
    size_t seeThrough = 0;    // letter pixels over no picture of the layout
    size_t legible = 0;       // letter pixels that reach the ratio
    uint32_t worstInk = 0, worstUnder = 0;
    double worst = 100;
};

}  // namespace

TEST_F(BuiltTexts, EveryLayoutTextStandsOutFromThePicturesUnderIt) {
    for (const sLayoutDirEntry& entry : LayoutDirectory()) {
        sObjList objects;
        ASSERT_TRUE(LoadScreen(entry.name, objects)) << LastLayoutError();
        const std::vector<ShownText> texts = TextsOf(entry.name, objects);
        if (texts.empty()) {
            DestroyObjectList(objects);
            continue;
        }
        // The pictures under the texts, drawn over black and over white: where the two differ
        // the layout shows what lies beneath it (another screen), not its own pictures.
        const uint32_t painted = PaintedUnder(entry.name);
        auto underBlack = Canvas(painted <= 0xFFFFFF ? painted : 0x000000);
        auto underWhite = Canvas(painted <= 0xFFFFFF ? painted : 0xFFFFFF);
        DrawWithoutTexts(objects, *underBlack, {});
        DrawWithoutTexts(objects, *underWhite, {});
        auto inkBlack = Canvas(0x000000);
        auto inkWhite = Canvas(0xFFFFFF);
        for (const ShownText& t : texts) {
            const ManifestFont& font = fonts.at(t.fontName);
            const std::vector<std::string>& apart = PicturesApartFrom(entry.name, t.object);
            std::unique_ptr<MemoryImage> ownBlack, ownWhite;
            if (!apart.empty()) {
                ownBlack = Canvas(painted <= 0xFFFFFF ? painted : 0x000000);
                ownWhite = Canvas(painted <= 0xFFFFFF ? painted : 0xFFFFFF);
                DrawWithoutTexts(objects, *ownBlack, apart);
                DrawWithoutTexts(objects, *ownWhite, apart);
            }
            MemoryImage& backBlack = apart.empty() ? *underBlack : *ownBlack;
            MemoryImage& backWhite = apart.empty() ? *underWhite : *ownWhite;
            // The letters alone over black and over white give each pixel's coverage and ink.
            // Only the box and a margin around it are looked at: letters do not reach further.
            const int32_t left = std::max(0, t.box.x - 32), top = std::max(0, t.box.y - 32);
            const int32_t right = std::min(kScreenWidth, t.box.x + t.box.width + 32);
            const int32_t bottom = std::min(kScreenHeight, t.box.y + t.box.height + 160);
            for (auto& [canvas, rgb] : {std::pair{inkBlack.get(), 0x000000u}, std::pair{inkWhite.get(), 0xFFFFFFu}}) {
                Graphics g(canvas);
                g.SetColor(RgbaColor(rgb));
                g.FillRect(left, top, right - left, bottom - top);
                DrawShownText(g, font.font.get(), t);
            }
            const double needed = NeededContrast(font.bold, font.pixels);
            Legibility l;
            for (int32_t y = top; y < bottom; ++y) {
                for (int32_t x = left; x < right; ++x) {
                    const uint32_t k = Pixel(*inkBlack, x, y);
                    const uint32_t w = Pixel(*inkWhite, x, y);
                    if (k == 0 && w == 0xFFFFFF) continue;
                    double coverage = 0;
                    uint32_t ink = 0;
                    for (int shift : {16, 8, 0}) {
                        const double kc = (k >> shift) & 0xFF, wc = (w >> shift) & 0xFF;
                        const double a = 1.0 - (wc - kc) / 255.0;
                        coverage += a / 3.0;
                        ink |= static_cast<uint32_t>(std::clamp(a > 0 ? kc / a : 0.0, 0.0, 255.0)) << shift;
                    }
                    if (coverage < kLetterCoverage) continue;
                    const uint32_t under = Pixel(backBlack, x, y);
                    if (under != Pixel(backWhite, x, y)) {
                        ++l.seeThrough;
                        continue;
                    }
                    ++l.letters;
                    const double ratio = ContrastRatio(ink, under);
                    if (ratio >= needed) ++l.legible;
                    if (ratio < l.worst) {
                        l.worst = ratio;
                        l.worstInk = ink;
                        l.worstUnder = under;
                    }
                }
            }
            std::ostringstream where;
            where << entry.name << " " << t.object << " (" << t.fontName << " " << needed << ":1): "
                  << l.legible << " of " << l.letters << " letter pixels legible, worst " << l.worst << " (ink " << std::hex
                  << l.worstInk << " on " << l.worstUnder << std::dec << "), " << l.seeThrough << " over no picture";
            EXPECT_GT(l.letters + l.seeThrough, 0u) << where.str() << ": no letters drawn";
            EXPECT_LE(l.seeThrough, l.letters) << where.str() << ": the text stands beside the layout's pictures";
            EXPECT_GE(static_cast<double>(l.legible), kLegibleShare * static_cast<double>(l.letters)) << where.str();
        }
        DestroyObjectList(objects);
    }
}

// The words of a text, as the wrapping breaks it (at spaces and line breaks).
std::vector<std::u16string> Words(const std::u16string& text) {
    std::vector<std::u16string> words(1);
    for (char16_t c : text) {
        if (c == u' ' || c == u'\n') {
            if (!words.back().empty()) words.emplace_back();
        } else {
            words.back() += c;
        }
    }
    return words;
}

TEST_F(BuiltTexts, EveryLayoutStringFitsItsBox) {
    Graphics measure(nullptr);
    for (const sLayoutDirEntry& entry : LayoutDirectory()) {
        sObjList objects;
        ASSERT_TRUE(LoadScreen(entry.name, objects)) << LastLayoutError();
        for (const ShownText& t : TextsOf(entry.name, objects)) {
            if (t.text == kSample) continue;  // a sample: the screen writes its own text there
            Font* font = fonts.at(t.fontName).font.get();
            measure.SetFont(font);
            const std::string where = entry.name + " " + t.object + " (" + t.fontName + ")";
            // A word wider than the box is cut inside.
            for (const std::u16string& word : Words(t.text)) {
                EXPECT_LE(measure.StringWidth(word), t.box.width) << where << ": a word is wider than the box";
            }
            // Lines far apart tell how many there are; each must have room under the one before.
            constexpr int32_t kApart = 10000;
            const int32_t lines = measure.MeasureWrappedHeight(t.box.width, t.text, kApart) / kApart + 1;
            const int32_t spacing = t.lineSpacing == -1 ? font->GetLineSpacing() : t.lineSpacing;
            if (lines > 1) {
                EXPECT_GE(spacing, font->GetAscent() + font->GetDescent()) << where << ": " << lines << " lines overlap";
            }
            const int32_t height = measure.MeasureWrappedHeight(t.box.width, t.text, t.lineSpacing);
            EXPECT_LE(height, t.box.height) << where << ": " << lines << " lines are taller than the box";
        }
        DestroyObjectList(objects);
    }
}

#endif
