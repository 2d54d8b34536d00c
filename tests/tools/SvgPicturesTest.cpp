// Pictures from SVG sources: the picture lists and their errors, the prepared source text, and
// small content folders rendered through librsvg (cells, colours, parts, the cache).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "graphics/imagefiles/ImageLib.h"
#include "tests/support/TempDir.h"
#include "tools/content/PictureManifest.h"
#include "tools/content/SvgPictures.h"
#include "tools/content/SvgPrepare.h"

namespace content {
namespace {

// The check is an EXPECT, so a refused list is recorded as a failure and whatever the vector holds
// still comes back; a caller has to ASSERT the count before it indexes. The second argument is the
// name that errors carry, the third the folder put in front of each source, so walk.svg becomes
// pictures/t/walk.svg.
std::vector<PictureOrder> ParseList(const std::string& text) {
    std::vector<PictureOrder> orders;
    SourceError error;
    EXPECT_TRUE(ParsePictureManifest(text, "pictures/t/pictures.txt", "pictures/t", &orders, &error)) << error.Text();
    return orders;
}

// The walk line uses the name fur, whose source colour is given only on the colours line below it.
// Names can therefore be settled only once the whole list has been read; a parser that finished
// each line at once would fail here.
TEST(SvgPictures, ListLinesNameSourceOutputSizeCellsColoursAndParts) {
    const std::vector<PictureOrder> orders = ParseList(
        "# a comment\n"
        "set cat   fur=#8E96A8 ears=pointed\n"
        "walk.svg  data/customers/cat/walk.tga  64x384 cells 1x4  cat belly=#ffffff\n"
        "colours   fur=#b07a48 belly=#f0dcb4\n"
        "sub/b.svg data/images/b.png 30x20\n");
    // The set and colours lines make no orders of their own, only the two lines that name a source
    // do.
    ASSERT_EQ(orders.size(), 2u);
    const PictureOrder& walk = orders[0];
    EXPECT_EQ(walk.source, "pictures/t/walk.svg");
    EXPECT_EQ(walk.path, "data/customers/cat/walk.tga");
    EXPECT_EQ(walk.width, 64);
    EXPECT_EQ(walk.height, 384);
    EXPECT_EQ(walk.columns, 1);
    EXPECT_EQ(walk.rows, 4);
    // Lines count from 1, and the comment and the set line count too.
    EXPECT_EQ(walk.line, 3);
    // fur comes in through the set cat and belly from the line itself. The set's other value,
    // ears=pointed, is not a colour and so ends up in parts.
    ASSERT_EQ(walk.colours.size(), 2u);
    EXPECT_EQ(walk.colours[0].from, "#b07a48");  // the folder's colour for "fur", named below the line
    // The list writes #8E96A8; colours are kept in lower case, so they compare equal however they
    // were typed.
    EXPECT_EQ(walk.colours[0].to, "#8e96a8");
    // The colours line names no source file, so its colours belong to the whole folder. The form
    // for a single source is "colours a.svg fur=#123456".
    EXPECT_FALSE(walk.colours[0].ownName);
    EXPECT_EQ(walk.colours[1].from, "#f0dcb4");
    ASSERT_EQ(walk.parts.size(), 1u);
    EXPECT_EQ(walk.parts[0], std::make_pair(std::string("ears"), std::string("pointed")));
    EXPECT_EQ(orders[1].source, "pictures/t/sub/b.svg");
    // Without the word cells a picture is one cell, not zero.
    EXPECT_EQ(orders[1].columns * orders[1].rows, 1);
}

TEST(SvgPictures, ListErrorsNameTheLine) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"a.png data/a.png 10x10\n", 1, "SOURCE.svg"},
        {"../a.svg data/a.png 10x10\n", 1, "SOURCE.svg"},
        {"a.svg data/a.bmp 10x10\n", 1, ".png, .jpg or .tga"},
        {"a.svg data/a.png 10\n", 1, "WIDTHxHEIGHT"},
        {"a.svg data/a.png 0x10\n", 1, "WIDTHxHEIGHT"},
        {"a.svg data/a.png 9000x10\n", 1, "WIDTHxHEIGHT"},
        {"\na.svg data/a.png 10x10 cells 3x1\n", 2, "do not divide"},
        {"a.svg data/a.png 10x10 cells\n", 1, "cells COLUMNSxROWS"},
        {"a.svg data/a.png 10x10 fur=#123456\n", 1, "no named colour"},
        {"colours a.svg fur=#123456\na.svg data/a.png 10x10 fur=#12345\n", 2, "NAME=#rrggbb or FAMILY=CHOICE"},
        {"colours fur=#123456\na.svg data/a.png 10x10 fur=#000000 fur=#111111\n", 2, "given twice"},
        {"a.svg data/a.png 10x10 ears=round ears=long\n", 1, "chosen twice"},
        {"a.svg data/a.png 10x10 tabby\n", 1, "no set of values"},
        {"colours fur=#123456 skin=#123456\n", 1, "each colour once"},
        {"colours a.svg fur=#123456\ncolours a.svg fur=#654321\n", 2, "named twice"},
        {"set cat fur=#123456\nset cat fur=#654321\n", 2, "given twice"},
        {"a.svg data/a.png 10x10 \"unclosed\n", 1, "quote"},
        {"a.svg data/a.png 10x10\n\tb.svg data/b.png 10x10\n", 2, "tab"},
    };
    for (const Case& c : cases) {
        std::vector<PictureOrder> orders;
        SourceError error;
        // The orders and the error are made anew in each round, so a message left by an earlier
        // case cannot satisfy this one.
        EXPECT_FALSE(ParsePictureManifest(c.text, "pictures.txt", "pictures", &orders, &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text << " -> " << error.Text();
        EXPECT_NE(error.message.find(c.message), std::string::npos) << c.text << " -> " << error.Text();
    }
}

TEST(SvgPictures, PreparedSourcesReplaceWholeColoursAndHideThePartsNotChosen) {
    PictureOrder order;
    // The source colour, its replacement, and the ownName mark, which makes a colour that is
    // absent from the source an error of its own.
    order.colours.push_back({"#b07a48", "#8e96a8", true});
    order.parts.emplace_back("ears", "round");
    // The text is built to mislead a simple search: the first "<svg" stands in a comment, the
    // first '>' after the real one is inside an attribute, one fill is written in capitals, and
    // another only begins with the colour to be replaced.
    const std::string svg =
        "<?xml version=\"1.0\"?>\n<!-- <svg> in a comment -->\n"
        "<svg width=\"4\" height=\"4\" data-note='a > b'><rect fill=\"#B07A48\"/><rect fill=\"#b07a4899\"/>"
        "<g class=\"ears-round\"/><g class=\"x ears-long\"/></svg>";
    std::string prepared, message;
    ASSERT_TRUE(PrepareSvgSource(svg, order, &prepared, &message)) << message;
    // The source has #B07A48 and the order #b07a48, so the match must ignore case.
    EXPECT_NE(prepared.find("<rect fill=\"#8e96a8\"/>"), std::string::npos) << prepared;
    EXPECT_NE(prepared.find("#b07a4899"), std::string::npos) << "a longer colour is another colour";
    // The style sheet stands right after the root's start tag, whose attribute holds a '>'.
    EXPECT_NE(prepared.find("data-note='a > b'><style>"), std::string::npos) << prepared;
    // The rule needs !important because a part may be hidden by its own style attribute, as
    // ears-long is in kCellsSource, and an ordinary style sheet rule loses to such an attribute.
    EXPECT_NE(prepared.find(".ears-round{display:inline!important}"), std::string::npos);
    // A source without the family (a side view without face marks) is the same for every choice.
    PictureOrder otherFamily;
    // No class in the source begins with "tail-", so there is nothing to choose from, and the
    // order passes instead of failing.
    otherFamily.parts.emplace_back("tail", "curl");
    EXPECT_TRUE(PrepareSvgSource(svg, otherFamily, &prepared, &message)) << message;

    struct Case {
        std::string svg;
        PictureOrder order;
        const char* message;
    };
    PictureOrder wrongPart;
    // The source does have the ears family, with round and long, but no floppy. Unlike an absent
    // family this is an error, so a misspelt choice does not quietly draw the wrong picture.
    wrongPart.parts.emplace_back("ears", "floppy");
    PictureOrder missingOwnColour;
    missingOwnColour.colours.push_back({"#123456", "#654321", true});
    PictureOrder noColourAtAll;
    // The same colours as above with ownName false: the complaint is then about the named colours
    // taken together, not about this one.
    noColourAtAll.colours.push_back({"#123456", "#654321", false});
    // A root that closes itself is refused like a missing one; it has no content, and so no place
    // after a start tag where the style sheet could stand.
    const Case failures[] = {
        {"<html></html>", PictureOrder{}, "no <svg> root"},
        {"<svg width=\"1\" height=\"1\"/>", PictureOrder{}, "no <svg> root"},
        {svg, wrongPart, "ears-floppy"},
        {svg, missingOwnColour, "does not appear"},
        {svg, noColourAtAll, "none of the named colours"},
    };
    for (const Case& c : failures) {
        EXPECT_FALSE(PrepareSvgSource(c.svg, c.order, &prepared, &message)) << c.svg;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    // The part after '#' is cut off and repeats are dropped, so parts.svg#ear and parts.svg#tail
    // give a single parts.svg. References within the document, data and file URLs, absolute paths
    // and paths that climb with ".." give nothing.
    EXPECT_EQ(ReferencedFiles("<use href=\"#a\"/><use xlink:href=\"parts.svg#ear\"/><image href='data:x'/>"
                              "<use href=\"parts.svg#tail\"/><use href=\"sub/more.svg\"/><use href=\"../up.svg#a\"/>"
                              "<image href=\"file:///etc/passwd\"/><use href=\"/abs.svg#b\"/>"),
              (std::vector<std::string>{"parts.svg", "sub/more.svg"}));
}

// A content folder with one picture list, rendered.
class SvgRenderTest : public ::testing::Test {
protected:
    void WriteList(const std::string& text) { content.WriteFile("pictures/t/pictures.txt", text); }
    void WriteSource(const std::string& name, const std::string& svg) { content.WriteFile("pictures/t/" + name, svg); }

    // Three jobs are allowed, yet the tests find pictures by position, so the results must come
    // back in list order whichever is finished first.
    bool Render(std::vector<RenderedPicture>* pictures, SourceError* error, const std::string& cacheFolder = "") {
        PictureBuildOptions options;
        options.scratchFolder = scratch.Str();
        options.cacheFolder = cacheFolder;
        options.jobs = 3;
        // A vector used for an earlier render must not keep its old pictures, or the positions
        // would be off.
        pictures->clear();
        return RenderPictures(content.Str(), options, pictures, error);
    }
    // A failed render is only recorded and the test goes on, so callers check the size or the
    // decoded image before relying on it.
    std::vector<RenderedPicture> RenderOrFail(const std::string& cacheFolder = "") {
        std::vector<RenderedPicture> pictures;
        SourceError error;
        EXPECT_TRUE(Render(&pictures, &error, cacheFolder)) << error.Text();
        return pictures;
    }
    // Anything that does not end in .tga goes to the PNG decoder, so a list in these tests must
    // not ask for .jpg if its picture is decoded here. Callers check the result for null before
    // reading pixels.
    static std::unique_ptr<ImageLib::Image> Decode(const RenderedPicture& picture) {
        const std::string ext = std::filesystem::path(picture.path).extension().string();
        const uint8_t* data = picture.bytes.data();
        return ext == ".tga" ? ImageLib::DecodeTGA(data, picture.bytes.size())
                             : ImageLib::DecodePNG(data, picture.bytes.size());
    }
    // Pixels lie row by row from the top, one 32-bit value each, with alpha in the highest byte:
    // #b07a48 fully opaque reads as 0xFFB07A48. Nothing checks the range, so x and y must lie
    // inside the image.
    static uint32_t At(const ImageLib::Image& image, int x, int y) {
        return image.GetBits()[size_t(y) * size_t(image.GetWidth()) + size_t(x)];
    }

    // The test framework builds a new fixture for each test, so no test sees the sources or
    // scratch files of another.
    testing_support::TempDir content, scratch;
};

// Two cells of 10x10: a blue square in each (drawn once, used twice), a red dot in cell 2 only;
// the fur colour and the ear parts are substituted by the list.
const char kCellsSource[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"20\" "
    "height=\"10\">\n"
    "  <g id=\"cell-1\"><rect id=\"square\" x=\"2\" y=\"2\" width=\"6\" height=\"6\" fill=\"#b07a48\"/></g>\n"
    "  <g transform=\"translate(10,0)\"><use xlink:href=\"#square\"/><rect x=\"4\" y=\"4\" width=\"2\" "
    "height=\"2\" fill=\"#ff0000\"/></g>\n"
    "  <rect class=\"ears-round\" x=\"0\" y=\"0\" width=\"1\" height=\"1\" fill=\"#00ff00\"/>\n"
    "  <rect class=\"ears-long\" style=\"display:none\" x=\"19\" y=\"0\" width=\"1\" height=\"1\" fill=\"#00ff00\"/>\n"
    "</svg>\n";

// The first picture has the size of the drawing, so a pixel is one drawing unit. The second is
// twice as large, so its pixel (30, 10) shows the drawing at (15, 5).
TEST_F(SvgRenderTest, CellsColoursAndPartsLandWhereTheListSays) {
    WriteSource("cells.svg", kCellsSource);
    WriteList(
        "colours fur=#b07a48\n"
        "cells.svg data/a.tga 20x10 cells 2x1\n"
        "cells.svg data/b.png 40x20 cells 2x1 fur=#0000ff ears=long\n");
    const std::vector<RenderedPicture> pictures = RenderOrFail();
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].path, "data/a.tga");
    EXPECT_EQ(pictures[0].columns, 2);
    // The index of the line in the list, not of the picture: the colours line comes first.
    EXPECT_EQ(pictures[1].line, 3);

    const std::unique_ptr<ImageLib::Image> a = Decode(pictures[0]);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->GetWidth(), 20);
    EXPECT_EQ(At(*a, 1, 5), 0u);                 // transparent around the drawing
    EXPECT_EQ(At(*a, 5, 5), 0xFFB07A48u);        // cell 1: the square in the source's colour
    // Cell 2 starts at x = 10, so this is (3, 3) in the cell: inside the square, which runs from 2
    // to 8, but outside the dot, which runs from 4 to 6.
    EXPECT_EQ(At(*a, 13, 3), 0xFFB07A48u);       // cell 2: the same square, used again
    EXPECT_EQ(At(*a, 15, 5), 0xFFFF0000u);       // cell 2's own dot
    EXPECT_EQ(At(*a, 0, 0), 0xFF00FF00u);        // every part shown as the source shows it
    // ears-long is hidden by its own style, and with no choice made it stays hidden.
    EXPECT_EQ(At(*a, 19, 0), 0u);

    // Scaled to twice the canvas, the colour replaced and the other ears chosen.
    const std::unique_ptr<ImageLib::Image> b = Decode(pictures[1]);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->GetWidth(), 40);
    EXPECT_EQ(At(*b, 10, 10), 0xFF0000FFu);
    // The dot is not one of the named colours, so it stays red while the square turns blue.
    EXPECT_EQ(At(*b, 30, 10), 0xFFFF0000u);
    EXPECT_EQ(At(*b, 0, 0), 0u);
    // Choosing long shows the part despite its display:none, and hides the round one checked
    // above.
    EXPECT_EQ(At(*b, 39, 0), 0xFF00FF00u);
}

TEST_F(SvgRenderTest, SourceProblemsNameTheListLine) {
    struct Case {
        const char* source;  // written as a.svg when not null
        const char* line;
        const char* message;
    };
    // The canvas 20x10 is two to one and the ordered 10x10 is square, so that source would have to
    // be stretched. A width in percent gives no size to compare at all.
    const Case cases[] = {
        {nullptr, "a.svg data/a.png 10x10\n", "cannot be read"},
        {"<svg width=\"10\" height=\"10\"><rect", "a.svg data/a.png 10x10\n", "librsvg cannot read"},
        {"<svg width=\"20\" height=\"10\"/>", "a.svg data/a.png 10x10\n", "no <svg> root"},
        {"<svg width=\"20\" height=\"10\"><g/></svg>", "a.svg data/a.png 10x10\n", "not in the proportions"},
        {"<svg viewBox=\"0 0 10 10\" width=\"100%\"><g/></svg>", "a.svg data/a.png 10x10\n", "width and a height"},
    };
    for (const Case& c : cases) {
        // The file of the previous case would otherwise still be there; in the first round there
        // is none, and remove then just returns false.
        std::filesystem::remove(content.Path() / "pictures/t/a.svg");
        if (c.source != nullptr) WriteSource("a.svg", c.source);
        WriteList(std::string("b.svg data/b.png 10x10\n") + c.line);
        WriteSource("b.svg", "<svg width=\"10\" height=\"10\"><g/></svg>");
        std::vector<RenderedPicture> pictures;
        SourceError error;
        EXPECT_FALSE(Render(&pictures, &error)) << c.line;
        EXPECT_EQ(error.file, "pictures/t/pictures.txt");
        EXPECT_EQ(error.line, 2) << error.Text();
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.Text();
    }
}

// user.svg draws its dot from parts.svg, while cells.svg needs no other file. A change to
// parts.svg must therefore reach the first picture and leave the second alone.
TEST_F(SvgRenderTest, TheCacheGivesTheSameBytesAndFollowsEveryFileAPictureDrawsFrom) {
    WriteSource("parts.svg",
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect id=\"dot\" width=\"4\" "
                "height=\"4\" fill=\"#ff0000\"/></svg>");
    WriteSource("user.svg",
                "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"8\" "
                "height=\"8\"><use xlink:href=\"parts.svg#dot\"/></svg>");
    WriteSource("cells.svg", kCellsSource);
    WriteList("user.svg data/user.png 8x8\ncells.svg data/cells.png 20x10 cells 2x1\n");
    const testing_support::TempDir cache;
    // The render without the cache gives the bytes to compare with; the next one fills the cache
    // and the third reads from it.
    const std::vector<RenderedPicture> uncached = RenderOrFail();
    const std::vector<RenderedPicture> first = RenderOrFail(cache.Str());
    const std::vector<RenderedPicture> second = RenderOrFail(cache.Str());
    ASSERT_EQ(first.size(), 2u);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].bytes, uncached[i].bytes) << first[i].path;
        EXPECT_EQ(second[i].bytes, uncached[i].bytes) << first[i].path;
        EXPECT_FALSE(first[i].cached);
        EXPECT_TRUE(second[i].cached) << "nothing changed: " << first[i].path;
    }
    const std::unique_ptr<ImageLib::Image> red = Decode(second[0]);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(At(*red, 1, 1), 0xFFFF0000u);

    // A damaged cache file is drawn again; a changed shared file draws its user again.
    for (const auto& entry : std::filesystem::directory_iterator(cache.Path()))
        std::filesystem::resize_file(entry.path(), 3);
    // Each cache file was cut to 3 bytes, so this render has to notice the damage and not hand the
    // stump on. It also has to write good files back, or the cells could not come from the cache
    // further down.
    EXPECT_EQ(RenderOrFail(cache.Str())[1].bytes, uncached[1].bytes);
    WriteSource("parts.svg",
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect id=\"dot\" width=\"4\" "
                "height=\"4\" fill=\"#0000ff\"/></svg>");
    const std::vector<RenderedPicture> third = RenderOrFail(cache.Str());
    ASSERT_EQ(third.size(), 2u);
    // user.svg itself is unchanged, so a cache that looked only at the named source would wrongly
    // give the red picture again.
    EXPECT_FALSE(third[0].cached);
    EXPECT_TRUE(third[1].cached) << "the cells do not use the shared file";
    const std::unique_ptr<ImageLib::Image> blue = Decode(third[0]);
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(At(*blue, 1, 1), 0xFF0000FFu);
    // Only the pictures of the last build stay in the cache.
    size_t kept = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(cache.Path())) ++kept;
    // Two pictures leave two files. If the entry for the red dot had stayed beside the blue one,
    // there would be three.
    EXPECT_EQ(kept, 2u);
}

}  // namespace
}  // namespace content
