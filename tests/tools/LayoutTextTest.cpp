// The layout text form and the binary layout file: round trips, the byte layout, and errors
// that name the file and line.
#include <gtest/gtest.h>

#include <cstring>

#include "tools/content/LayoutBinary.h"
#include "tools/content/LayoutText.h"

namespace content {
namespace {

// Lets the tests treat writing as one expression. EXPECT is used because gtest's ASSERT cannot
// return from a function with a result.
std::vector<uint8_t> Write(const LayoutSet& set) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(WriteLayoutFile(set, &bytes, &error)) << error;
    return bytes;
}

// dtm -> text -> dtm: the text of every layout and of the image table reads back to the same bytes.
std::vector<uint8_t> ThroughText(const std::vector<uint8_t>& bytes) {
    LayoutSet read;
    std::string error;
    EXPECT_TRUE(ReadLayoutFile(bytes.data(), bytes.size(), &read, &error)) << error;
    LayoutSet again;
    // Each layout makes the trip alone and is added in its old order; the caller compares whole
    // files, so a changed order would count as a difference.
    for (const Layout& layout : read.layouts) {
        const std::string text = FormatLayoutText(layout);
        Layout parsed;
        SourceError sourceError;
        EXPECT_TRUE(ParseLayoutText(text, "dump.txt", &parsed, &sourceError)) << sourceError.Text() << "\n" << text;
        again.layouts.push_back(parsed);
    }
    SourceError sourceError;
    EXPECT_TRUE(ParseImageTableText(FormatImageTableText(read.images), "images.txt", &again.images, &sourceError))
        << sourceError.Text();
    return Write(again);
}

// Reads four bytes, lowest first: 1C 00 00 00 gives 28. The casts matter, because a bare byte is
// promoted to int, and one of 0x80 or more shifted by 24 would not fit. The caller must make sure
// that at + 3 is inside the vector.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(LayoutText, AwkwardNamesValuesAndCornersSurviveTheRoundTrip) {
    LayoutObject root;
    root.name = "root";
    root.corners = {0, 0, 1024, 0, 1024, 768, 0, 768};
    // Each value could be misread by a simple line format: empty, padded with blanks, holding
    // quotes and backslashes, bytes outside plain text, or beginning with the comment sign or the
    // equals sign. The key given twice must come back twice, in the same order.
    root.properties = {{"_sValue", "plain words"},
                       {"_sEmpty", ""},
                       {"_sBlanks", "  padded  "},
                       {"_sQuote", "\"quoted\" and \\"},
                       {"_sBytes", std::string("\x01\xC3\xA9\x7F", 4)},
                       {"key with = and blank", "x"},
                       {"_sHash", "# not a comment"},
                       {"_sEquals", "= starts with equals"},
                       {"_sDup", "first"},
                       {"_sDup", "second"}};
    LayoutObject odd;
    odd.name = "";
    odd.type = 2;
    // -0.0f equals 0 as a number but has its sign bit set, so only a comparison of bytes sees it
    // lost. 20.1f and 0.1f have no exact binary form, so the text must carry enough digits to give
    // the same bits again.
    odd.corners = {-0.0f, 1.5f, 10.25f, 1.5f, 11, 20.1f, 0.1f, 20};
    LayoutObject equalsName;
    equalsName.name = "=";
    equalsName.type = 4;
    LayoutObject grandchild;
    // Exactly 23 characters, the longest name that still leaves room for the closing NUL in the
    // 24-byte field.
    grandchild.name = "a name of 23 characters";
    grandchild.type = 200;
    // A very small number and one close to the largest float, where a fixed number of decimals
    // would fail.
    grandchild.corners = {1e-7f, 3.4e38f, -5, 0, 0, 0, 0, 0};
    // Children are held by value, so the tree is put together from the bottom up; a change to
    // grandchild or odd after being copied would not reach the root.
    odd.children.push_back(grandchild);
    root.children = {odd, equalsName};
    LayoutSet set;
    set.layouts.push_back(Layout{"Zeta", root});
    // "A" stands after "Zeta" so that sorting the layouts by name would change the bytes.
    set.layouts.push_back(Layout{"A", LayoutObject{}});
    set.images = {{"btn3", "data\\images\\gui\\btn3.png", true, 3, 1},
                  {"lazy one", "data/x y.png", false, 1, 2},
                  {"", "", true, 1, 1}};

    const std::vector<uint8_t> bytes = Write(set);
    EXPECT_EQ(ThroughText(bytes), bytes);
}

TEST(LayoutText, ParsesTheDocumentedForm) {
    const std::string text =
        "# comment\n"
        "layout dlgTest\n"
        "plain dlgTest at 0 0 1024 768\n"
        "  _sAnimYet = pulse\n"
        "  \n"
        "  button btnOK at 100 100 200 140\n"
        "    _keyImg = btnBlue\n"
        "    # a comment between properties\n"
        "    _sFont = FONT_GENERAL\n"
        "  sprite sprQuad quad 0 0 10 1 11 12 -1 10\n"
        "    _sAniKey_spin_1 = r(90) c(128)\r\n";
    Layout layout;
    SourceError error;
    // The text also holds a line of blanks only, a comment between two properties and a last line
    // ending in \r\n; none of them may end an object or leave a trace in a value.
    ASSERT_TRUE(ParseLayoutText(text, "t.txt", &layout, &error)) << error.Text();
    EXPECT_EQ(layout.name, "dlgTest");
    EXPECT_EQ(layout.root.type, 1u);
    EXPECT_EQ(layout.root.properties.size(), 1u);
    ASSERT_EQ(layout.root.children.size(), 2u);
    const LayoutObject& ok = layout.root.children[0];
    EXPECT_EQ(ok.name, "btnOK");
    EXPECT_EQ(ok.type, 4u);
    // The four numbers after "at" are left, top, right and bottom, and become the corners
    // clockwise from the top left: 100 100 200 140 gives (100,100), (200,100), (200,140),
    // (100,140).
    EXPECT_EQ(ok.corners, (std::array<float, 8>{100, 100, 200, 100, 200, 140, 100, 140}));
    EXPECT_EQ(ok.properties, (std::vector<Property>{{"_keyImg", "btnBlue"}, {"_sFont", "FONT_GENERAL"}}));
    const LayoutObject& quad = layout.root.children[1];
    // After "quad" the eight numbers are taken as they stand, so the shape need not be a
    // rectangle.
    EXPECT_EQ(quad.corners, (std::array<float, 8>{0, 0, 10, 1, 11, 12, -1, 10}));
    EXPECT_EQ(quad.properties[0].second, "r(90) c(128)");
}

TEST(LayoutText, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"", 0, "layout NAME"},
        {"plain x\n", 1, "must begin with"},
        {"layout L\n", 0, "no root object"},
        {"layout L\nplain a\nplain b\n", 3, "one root object"},
        {"layout L\n  plain a\n", 2, "must not be indented"},
        {"layout L\nwidget a\n", 2, "unknown object type"},
        {"layout L\ntype:4 a\n", 2, "unknown object type"},
        {"layout L\nplain\n", 2, "needs a name"},
        {"layout L\nplain a at 1 2 3\n", 2, "at LEFT TOP RIGHT BOTTOM"},
        {"layout L\nplain a at 1 2 3 x\n", 2, "not a number"},
        {"layout L\n_k = v\n", 2, "indented below"},
        {"layout L\nplain a\n  plain b\n  _k = v\n", 4, "before its children"},
        {"layout L\nplain a\n\t_k = v\n", 3, "tabs"},
        {"layout L\nplain a\n  _k = \"open\n", 3, "not closed"},
        {"layout L\nplain a\n  _k = \"\\q\"\n", 3, "bad escape"},
        {"layout L\nplain a_name_of_24_characters_\n", 2, "longer than 23"},
        {"layout L\nplain \"a\\x00b\"\n", 2, "NUL"},
        {"layout L\nplain a\n  _k = \"x\" y\n", 3, "after the closing quote"},
    };
    for (const Case& c : cases) {
        Layout layout;
        SourceError error;
        EXPECT_FALSE(ParseLayoutText(c.text, "bad.txt", &layout, &error)) << c.text;
        EXPECT_EQ(error.file, "bad.txt");
        // The text and the full error are printed because all cases share this line, and a failure
        // would not show which one it was.
        EXPECT_EQ(error.line, c.line) << c.text << " -> " << error.Text();
        EXPECT_NE(error.message.find(c.message), std::string::npos) << c.text << " -> " << error.Text();
    }
    Layout layout;
    SourceError error;
    // 128 bytes is one over the limit. It stands outside the table because it is put together at
    // run time, and it checks the complete form of an error, file and line included.
    const std::string longValue = "layout L\nplain a\n  _k = " + std::string(128, 'v') + "\n";
    EXPECT_FALSE(ParseLayoutText(longValue, "long.txt", &layout, &error));
    EXPECT_EQ(error.Text(), "long.txt:3: a key or value is longer than 127 bytes");
}

TEST(LayoutText, ImageTableLinesAndErrors) {
    std::vector<ImageEntry> images;
    SourceError error;
    ASSERT_TRUE(ParseImageTableText("# c\nbtn3 data\\b.png 3x1\nleaf data\\leaf.png lazy\n", "i.txt", &images, &error));
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].columns, 3);
    EXPECT_EQ(images[0].rows, 1);
    EXPECT_TRUE(images[0].preload);
    // The word lazy turns preloading off; the line without it has it on.
    EXPECT_FALSE(images[1].preload);
    // In turn: no path, a column count of zero, a missing row count, and each of the two options
    // given twice.
    for (const char* bad : {"onlykey\n", "k p 0x1\n", "k p 3x\n", "k p lazy lazy\n", "k p 2x2 3x3\n"}) {
        EXPECT_FALSE(ParseImageTableText(bad, "i.txt", &images, &error)) << bad;
        EXPECT_EQ(error.line, 1) << bad;
    }
}

TEST(LayoutBinary, BytesFollowTheFileFormat) {
    LayoutObject ok;
    ok.name = "btnOK";
    ok.type = 4;
    ok.corners = {100, 100, 200, 100, 200, 140, 100, 140};
    ok.properties = {{"_keyImg", "btnBlue"}};
    LayoutObject root;
    root.name = "dlgTest";
    root.children = {ok};
    LayoutSet set;
    set.layouts = {Layout{"dlgTest", root}};
    set.images = {{"btnBlue", "img.png", false, 3, 1}};
    const std::vector<uint8_t> b = Write(set);

    // The header takes 28 bytes and the directory follows at once. An entry is 32 bytes: 24 for
    // the name, then the block's offset at +24 and its size at +28, so with one entry the block
    // starts at 60.
    EXPECT_EQ(U32(b, 12), 28u);  // directory offset
    EXPECT_EQ(U32(b, 16), 1u);   // entries
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[28])), "dlgTest");
    const uint32_t block = U32(b, 28 + 24);
    EXPECT_EQ(block, 28u + 32u);
    // 146 bytes. A property is two 2-byte lengths followed by key and value without a NUL, here 4
    // + 7 + 7.
    EXPECT_EQ(U32(b, 28 + 28), 64u + 64u + 4 + 7 + 7);  // root head, child head, one property
    // The child's head follows the root's (no properties): name, corners, type, counts.
    const size_t child = block + 64;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[child])), "btnOK");
    // The first three floats, 100, 100 and 200, lowest byte first: 100 is 0x42C80000 and 200 is
    // 0x43480000.
    const uint8_t corners[] = {0x00, 0x00, 0xc8, 0x42, 0x00, 0x00, 0xc8, 0x42, 0x00, 0x00, 0x48, 0x43};
    EXPECT_EQ(std::memcmp(&b[child + 24], corners, sizeof corners), 0);
    // The name takes 24 bytes and the corners 32, which puts the type at 56. The property count
    // follows at 60 and the child count at 62.
    EXPECT_EQ(U32(b, child + 56), 4u);
    EXPECT_EQ(b[child + 60], 1);
    EXPECT_EQ(b[child + 62], 0);
    EXPECT_EQ(b[child + 64], 7);
    EXPECT_EQ(b[child + 66], 7);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[child + 68]), 14), "_keyImgbtnBlue");
    // The image table: a head whose counts are the keys per entry and the entries.
    const uint32_t table = U32(b, 20);
    // The table begins right after the last block: 18 is the child's one property, 4 + 14 bytes,
    // so the offset is 60 + 64 + 64 + 18 = 206.
    EXPECT_EQ(table, child + 64 + 18);
    EXPECT_EQ(U32(b, 24), b.size() - table);
    // Five keys for an entry and one entry; the first key's text comes after the 64-byte head and
    // its 4 bytes of lengths.
    EXPECT_EQ(b[table + 60], 5);
    EXPECT_EQ(b[table + 62], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[table + 64 + 4]), 3), "key");
}

TEST(LayoutBinary, BrokenFilesAreRefusedWithAReason) {
    LayoutObject child;
    child.name = "child";
    child.properties = {{"_k", "v"}};
    LayoutObject root;
    root.name = "root";
    root.children = {child};
    LayoutSet set;
    set.layouts = {Layout{"L", root}};
    const std::vector<uint8_t> good = Write(set);
    // 60 here. The block is the root's head, the child's head at +64 and the child's property at
    // +128, 64 + 64 + 4 + 2 + 1 = 135 bytes in all; the changes below rely on these positions.
    const uint32_t block = U32(good, 28 + 24);

    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
        const char* message;
    };
    // Bytes 56 and 57 are the low half of the block's size. Taking 10 from 135 leaves 125, too
    // short for the two heads of 128; setting the next byte to 0x7F makes it 0x7F87, far beyond
    // the file. A directory of 200 entries would need 6400 bytes.
    const Case cases[] = {
        {"short header", [](std::vector<uint8_t>& b) { b.resize(20); }, "header"},
        {"truncated block", [](std::vector<uint8_t>& b) { b[28 + 28] -= 10; }, "past the end"},
        {"block past the file", [](std::vector<uint8_t>& b) { b[28 + 29] = 0x7F; }, "outside the file"},
        {"child count too large", [block](std::vector<uint8_t>& b) { b[block + 62] = 2; }, "past the end"},
        {"property longer than its block", [block](std::vector<uint8_t>& b) { b[block + 64 + 64] = 0xFF; }, "past the end"},
        {"unterminated name", [block](std::vector<uint8_t>& b) { std::memset(&b[block], 'x', 24); }, "no NUL"},
        {"unterminated layout name", [](std::vector<uint8_t>& b) { std::memset(&b[28], 'x', 24); }, "no NUL"},
        {"directory count too large", [](std::vector<uint8_t>& b) { b[16] = 200; }, "directory"},
    };
    for (const Case& c : cases) {
        // Each case damages its own copy, so the changes do not add up and one reason is tested at
        // a time.
        std::vector<uint8_t> bytes = good;
        c.change(bytes);
        LayoutSet read;
        std::string error;
        EXPECT_FALSE(ReadLayoutFile(bytes.data(), bytes.size(), &read, &error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(LayoutBinary, WriterRefusesWhatTheFormatCannotHold) {
    LayoutSet set;
    LayoutObject root;
    // 24 characters fill the name field and leave no room for the NUL, which the reader insists
    // on.
    root.name = std::string(24, 'n');
    set.layouts = {Layout{"L", root}};
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(WriteLayoutFile(set, &bytes, &error));
    // The name is put right first, so that the value of 128 bytes is the only thing left to refuse
    // and the message must be about the limit of 127.
    set.layouts[0].root.name = "ok";
    set.layouts[0].root.properties = {{"_k", std::string(128, 'v')}};
    EXPECT_FALSE(WriteLayoutFile(set, &bytes, &error));
    EXPECT_NE(error.find("127"), std::string::npos);
}

}  // namespace
}  // namespace content
