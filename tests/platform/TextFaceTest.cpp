/*
 * Checks how text is measured and drawn, with the font files themselves as the reference. A face
 * is opened by family and pixel size, its line metrics are compared with values read from the
 * file's tables, and its drawing is judged by which pixels of a coverage bitmap are set. Exact
 * widths and families depend on the installed fonts: Liberation, Tahoma and DejaVu Sans must be
 * present. Later tests rely on the metrics checked earlier, for instance to find the baseline row.
 */
#include "platform/TextFace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using platform::CoverageBitmap;
using platform::TextClip;
using platform::TextFace;

// The values a TrueType file itself states: units per em (head) and the Windows ascent and
// descent (OS/2), read straight from the file's table directory.
struct FontTables {
    // Zero means the table was not found; the metrics test checks this before it divides by the
    // value.
    int32_t unitsPerEm = 0;
    int32_t winAscent = 0;
    int32_t winDescent = 0;
};

// Walks the table directory: the table count is at byte 4, and 16-byte entries follow from byte
// 12, each with its tag first and its table's offset 8 bytes in. A file that cannot be opened
// gives an empty buffer, so the count is 0 and all fields stay 0.
FontTables ReadTables(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // TrueType numbers are big-endian. Reading past the end gives 0 instead of touching memory
    // outside the buffer.
    auto u16 = [&](size_t at) { return at + 2 <= b.size() ? (b[at] << 8) | b[at + 1] : 0; };
    auto u32 = [&](size_t at) { return static_cast<size_t>(u16(at)) << 16 | u16(at + 2); };
    FontTables tables;
    const size_t count = u16(4);
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = 12 + 16 * i;
        const std::string tag(b.begin() + entry, b.begin() + entry + 4);
        const size_t offset = u32(entry + 8);
        if (tag == "head") tables.unitsPerEm = u16(offset + 18);
        if (tag == "OS/2") {
            tables.winAscent = u16(offset + 74);
            tables.winDescent = u16(offset + 76);
        }
    }
    return tables;
}

// Converts font units to pixels, rounded to the nearest with halves going up, by adding half the
// divisor before an integer division. Expects units that are not negative and unitsPerEm above
// zero. For 1854 units at 16 pixels of 2048: (59328 + 2048) / 4096 gives 14.
int32_t Scaled(int32_t units, int32_t pixels, int32_t unitsPerEm) {
    return (units * pixels * 2 + unitsPerEm) / (2 * unitsPerEm);
}

// Takes points, unlike TextFace::Open, which takes pixels. A failed open is recorded but does not
// stop the test, so the result may still be null.
std::unique_ptr<TextFace> OpenFace(const std::string& family, int32_t points, bool bold = false,
                                   bool underline = false) {
    auto face = TextFace::Open(family, platform::PointsToPixels(points), bold, false, underline);
    EXPECT_NE(face, nullptr) << family;
    return face;
}

// Columns and rows that hold any coverage.
struct Ink {
    // The starting values make the first covered pixel win each comparison. A blank bitmap leaves
    // right and bottom at -1, which serves as the test for "nothing drawn".
    int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
};
Ink FindInk(const CoverageBitmap& bitmap) {
    Ink ink;
    for (int32_t y = 0; y < bitmap.height; ++y) {
        for (int32_t x = 0; x < bitmap.width; ++x) {
            if (bitmap.At(x, y) == 0) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

TEST(TextFaceTest, PointsToPixelsAtScreenResolution) {
    // At the default resolution a point is 4/3 of a pixel, rounded to the nearest: 8 points are
    // 10.67 and become 11, 10 points are 13.33 and become 13.
    EXPECT_EQ(platform::PointsToPixels(8), 11);
    EXPECT_EQ(platform::PointsToPixels(10), 13);
    EXPECT_EQ(platform::PointsToPixels(12), 16);
    EXPECT_EQ(platform::PointsToPixels(14), 19);
    EXPECT_EQ(platform::PointsToPixels(9, 72), 9);
    // The sign is kept, so negative sizes convert like positive ones.
    EXPECT_EQ(platform::PointsToPixels(-12), -16);
}

TEST(TextFaceTest, DataFamiliesFindFacesOfTheSameWidths) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Arial", "Liberation Sans"},
        {"arial", "Liberation Sans"},
        {"Arial Unicode MS", "Liberation Sans"},
        {"Courier New", "Liberation Mono"},
        {"Tahoma", "Tahoma"},
    };
    for (const auto& [requested, expected] : cases) {
        auto face = OpenFace(requested, 12);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->GetFamilyName(), expected) << requested;
    }
    // An unknown family still gives a face.
    EXPECT_NE(TextFace::Open("No Such Family 123", 16, false, false, false), nullptr);
}

TEST(TextFaceTest, AscentAndHeightComeFromTheWindowsMetrics) {
    for (const char* family : {"Arial", "Arial Unicode MS", "Courier New", "Tahoma"}) {
        for (int32_t points : {8, 10, 12, 14, 30}) {
            auto face = OpenFace(family, points);
            ASSERT_NE(face, nullptr);
            const FontTables tables = ReadTables(face->GetFilePath());
            ASSERT_GT(tables.unitsPerEm, 0) << face->GetFilePath();
            const int32_t px = platform::PointsToPixels(points);
            EXPECT_EQ(face->GetPixelSize(), px);
            EXPECT_EQ(face->GetAscent(), Scaled(tables.winAscent, px, tables.unitsPerEm)) << family << points;
            EXPECT_EQ(face->GetDescent(), Scaled(tables.winDescent, px, tables.unitsPerEm)) << family << points;
            // The two parts are rounded separately and then added. For Liberation Sans at 16
            // pixels that is 14 + 3 = 17, whereas rounding the sum of 17.875 would give 18.
            EXPECT_EQ(face->GetHeight(), face->GetAscent() + face->GetDescent());
        }
    }
    // Liberation Sans at 12 pt: 1854 and 434 of 2048 units at 16 pixels.
    auto arial = OpenFace("Arial", 12);
    EXPECT_EQ(arial->GetAscent(), 14);
    EXPECT_EQ(arial->GetHeight(), 17);
}

TEST(TextFaceTest, WidthsAddUpWithoutKerning) {
    auto face = OpenFace("Arial", 12);
    ASSERT_NE(face, nullptr);
    // These are pairs that fonts commonly kern or join into a ligature; the width must still be
    // the plain sum of the single characters.
    for (const std::u16string pair : {u"AV", u"To", u"LT", u"Wa", u"ff"}) {
        EXPECT_EQ(face->MeasureString(pair), face->MeasureString(pair.substr(0, 1)) + face->MeasureString(pair.substr(1)))
            << std::string(pair.begin(), pair.end());
    }
    EXPECT_EQ(face->MeasureString(u""), 0);
    EXPECT_GT(face->MeasureString(u"W"), face->MeasureString(u"i"));
    EXPECT_EQ(face->MeasureString(u"Hello, world"), face->MeasureString(u"Hello,") + face->MeasureString(u" world"));

    auto mono = OpenFace("Courier New", 10);
    EXPECT_EQ(mono->MeasureString(u"iiii"), mono->MeasureString(u"WWWW"));
    // Holds only if each advance is a whole number of pixels before it is added, or if rounding
    // the sum happens to agree.
    EXPECT_EQ(mono->MeasureString(u"iiii"), 4 * mono->MeasureString(u"i"));

    auto bold = OpenFace("Arial", 12, true);
    EXPECT_GT(bold->MeasureString(u"Hello, world"), face->MeasureString(u"Hello, world"));
}

TEST(TextFaceTest, SeveralLinesMeasureAsTheWidest) {
    auto face = OpenFace("Arial", 12);
    // A carriage return and line feed together end one line, and neither adds to its width. A
    // carriage return alone ends a line as well.
    EXPECT_EQ(face->MeasureString(u"ab\ncdefgh\r\nij"), face->MeasureString(u"cdefgh"));
    EXPECT_EQ(face->MeasureString(u"cdefgh\rab"), face->MeasureString(u"cdefgh"));
    EXPECT_EQ(face->MeasureString(u"\n\n"), 0);
}

TEST(TextFaceTest, MissingCharactersComeFromAnotherFont) {
    auto arial = OpenFace("Arial", 12);
    auto dejavu = OpenFace("DejaVu Sans", 12);
    // Opening an unknown family still gives some face, so the name is checked first; otherwise the
    // widths below could be compared with a substitute.
    ASSERT_EQ(dejavu->GetFamilyName(), "DejaVu Sans");
    // A snowman is not in Liberation Sans but is in DejaVu Sans.
    const std::u16string snowman = u"\u2603";
    EXPECT_GT(arial->MeasureString(snowman), 0);
    EXPECT_EQ(arial->MeasureString(snowman), dejavu->MeasureString(snowman));
    EXPECT_EQ(arial->MeasureString(u"a" + snowman), arial->MeasureString(u"a") + dejavu->MeasureString(snowman));
    // A character outside the basic plane, as a surrogate pair, counts once.
    EXPECT_EQ(arial->MeasureString(u"\U0001F600"), dejavu->MeasureString(u"\U0001F600"));
}

TEST(TextFaceTest, DrawsOnTheBaselineWithinTheClip) {
    auto face = OpenFace("Arial", 14);
    ASSERT_NE(face, nullptr);
    const int32_t top = 5;
    CoverageBitmap full(80, 40);
    face->DrawString(full, 3, top, u"HIH", TextClip{0, 0, 80, 40});
    const Ink ink = FindInk(full);
    // Capitals stand on the baseline: their last row is the one just above it.
    EXPECT_EQ(ink.bottom, top + face->GetAscent() - 1);
    EXPECT_GE(ink.top, top);
    EXPECT_GE(ink.left, 3);
    EXPECT_LE(ink.right, 3 + face->MeasureString(u"HIH"));
    // The stems are fully covered, and anti-aliasing leaves some pixels partly covered.
    bool solid = false, partial = false;
    for (uint8_t v : full.pixels) {
        solid |= v == 255;
        partial |= v > 0 && v < 255;
    }
    EXPECT_TRUE(solid);
    EXPECT_TRUE(partial);

    CoverageBitmap clipped(80, 40);
    // Covers columns 10 to 17 and rows 0 to 14, so it cuts through the text at both sides and
    // above the baseline. Inside it each pixel must equal the unclipped drawing, which shows that
    // clipping does not move or reshape the glyphs.
    const TextClip clip{10, 0, 8, 15};
    face->DrawString(clipped, 3, top, u"HIH", clip);
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 80; ++x) {
            const bool inside = x >= clip.x && x < clip.x + clip.width && y >= clip.y && y < clip.y + clip.height;
            ASSERT_EQ(clipped.At(x, y), inside ? full.At(x, y) : 0) << x << "," << y;
        }
    }

    // Text partly or wholly outside the bitmap draws only what lies inside.
    CoverageBitmap small(4, 4);
    // This clip reaches far beyond the 4 by 4 bitmap, so the bitmap's own bounds have to limit the
    // drawing too.
    face->DrawString(small, -100, -100, u"HIH", TextClip{-100, -100, 1000, 1000});
    face->DrawString(small, 1000, 1000, u"HIH", TextClip{0, 0, 4, 4});
    face->DrawString(small, 0, 0, u"", TextClip{0, 0, 4, 4});
    EXPECT_EQ(FindInk(small).right, -1);
}

TEST(TextFaceTest, UnderlineRunsBelowTheBaselineAcrossTheText) {
    auto plain = OpenFace("Arial", 12);
    auto underlined = OpenFace("Arial", 12, false, true);
    CoverageBitmap a(60, 30), b(60, 30);
    plain->DrawString(a, 2, 0, u"ac ac", TextClip{0, 0, 60, 30});
    underlined->DrawString(b, 2, 0, u"ac ac", TextClip{0, 0, 60, 30});
    // None of these letters descends, so without an underline the last inked row is the one above
    // the baseline. Any ink from the ascent down to the height in the other bitmap is therefore
    // the underline.
    EXPECT_EQ(FindInk(a).bottom, underlined->GetAscent() - 1);
    const Ink ink = FindInk(b);
    EXPECT_GE(ink.bottom, underlined->GetAscent());
    EXPECT_LT(ink.bottom, underlined->GetHeight());
    // The line is solid under the blank between the words too.
    const int32_t blank = 2 + underlined->MeasureString(u"ac") + 1;
    EXPECT_EQ(b.At(blank, ink.bottom), 255);
    EXPECT_EQ(b.At(2, ink.bottom), 255);
    // The first column after the text must be empty, so the line ends exactly where the measured
    // width does.
    EXPECT_EQ(b.At(2 + underlined->MeasureString(u"ac ac"), ink.bottom), 0);
}

TEST(TextFaceTest, ThreadsShareAFace) {
    auto face = OpenFace("Tahoma", 10);
    ASSERT_NE(face, nullptr);
    const int32_t expected = face->MeasureString(u"Loading levels 0123456789");
    std::atomic<bool> mismatch{false};
    // While the main thread draws with the shared face, this one measures with it and opens
    // others. Sizes 10 to 16, bold and regular in turn, and characters that may need another font
    // keep new faces and glyphs being loaded meanwhile.
    std::thread measurer([&] {
        for (int i = 0; i < 300; ++i) {
            auto other = TextFace::Open("Arial", 10 + i % 7, i % 2 == 0, false, false);
            if (face->MeasureString(u"Loading levels 0123456789") != expected) mismatch = true;
            if (other) other->MeasureString(u"\u4E2D\u6587 text");
        }
    });
    CoverageBitmap bitmap(200, 20);
    for (int i = 0; i < 300; ++i) face->DrawString(bitmap, 0, 0, u"Drawing while loading", TextClip{0, 0, 200, 20});
    // Joining comes before the check, so all 300 rounds count and the captured locals outlive the
    // thread.
    measurer.join();
    EXPECT_FALSE(mismatch);
}

}  // namespace
