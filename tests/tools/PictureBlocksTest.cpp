// Picture sources with blocks: "define", "use" (placed, scaled, mirrored, with values) and
// "expand" with "set" values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/content/Pictures.h"

namespace content {
namespace {

std::vector<Picture> Parse(const std::string& text) {
    std::vector<Picture> pictures;
    SourceError error;
    EXPECT_TRUE(ParsePictures(text, "f.pics", &pictures, &error)) << error.Text();
    return pictures;
}

void ExpectBox(const DrawStep& step, float l, float t, float r, float b) {
    EXPECT_FLOAT_EQ(step.box[0].value, l);
    EXPECT_FLOAT_EQ(step.box[1].value, t);
    EXPECT_FLOAT_EQ(step.box[2].value, r);
    EXPECT_FLOAT_EQ(step.box[3].value, b);
    for (const Coord& c : step.box) EXPECT_FALSE(c.fromFarEdge);
}

TEST(PictureBlocks, UsePlacesScalesAndMirrorsTheBlock) {
    const std::vector<Picture> pictures = Parse(
        "define dot colour=red\n"
        "  ellipse -2 -2 2 2 fill $colour outline black 1\n"
        "define half\n"
        "  rect 0 0 4 2 fill blue\n"
        "  line 0 3 4 3 width 2\n"
        "  use dot at 4 2\n"
        "picture a.png 40x20 cells 2x1\n"
        "  each use dot at 10 5 scale 2 colour=#00ff00\n"
        "  cell 2 use half at 10 0 mirror 0\n"
        "  each rect 1 1 -1 -1\n");
    ASSERT_EQ(pictures.size(), 1u);
    const std::vector<DrawStep>& steps = pictures[0].steps;
    ASSERT_EQ(steps.size(), 5u);
    // A minus inside a block is an offset from where it is placed, not the far edge.
    ExpectBox(steps[0], 6, 1, 14, 9);
    EXPECT_EQ(steps[0].fill, 0xFF00FF00u);
    EXPECT_EQ(steps[0].outlineWidth, 2);
    EXPECT_EQ(steps[0].cell, 0);
    // Mirrored about x = 0, then moved: the box keeps left < right, a line keeps its ends.
    ExpectBox(steps[1], 6, 0, 10, 2);
    EXPECT_EQ(steps[1].cell, 2);
    ExpectBox(steps[2], 10, 3, 6, 3);
    ExpectBox(steps[3], 4, 0, 8, 4);  // the dot at (4, 2) of the block, mirrored, default colour
    EXPECT_EQ(steps[3].fill, 0xFFD83A3Au);
    EXPECT_EQ(steps[3].cell, 2);
    // Outside blocks a minus still counts from the far edge.
    EXPECT_TRUE(steps[4].box[2].fromFarEdge);

    std::vector<uint32_t> pixels;
    SourceError error;
    ASSERT_TRUE(PaintPicture(pictures[0], &pixels, &error));
    EXPECT_EQ(pixels[size_t(5) * 40 + 10], 0xFF00FF00u);  // the dot's centre
    EXPECT_EQ(pixels[size_t(1) * 40 + 20 + 9], 0xFF3A6AD8u);  // the mirrored half in cell 2
}

TEST(PictureBlocks, ExpandWritesPicturesOncePerSetOfValues) {
    const std::vector<Picture> pictures = Parse(
        "define spot\n"
        "  ellipse 0 0 4 4 fill $fur\n"
        "define caption\n"
        "  label $text size 9\n"
        "define kind size=8x8\n"
        "  picture data/$kind/a.tga $size\n"
        "    each use spot\n"
        "    each use caption \"text=$name of $kind\"\n"
        "set fur=red\n"
        "expand kind kind=cat name=Tom\n"
        "set fur=blue\n"
        "expand kind kind=dog name=Dog size=16x8\n"
        "picture data/plain.tga 4x4\n"
        "  each use spot fur=green\n");
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0].path, "data/cat/a.tga");
    EXPECT_EQ(pictures[0].width, 8);
    EXPECT_EQ(pictures[0].steps[0].fill, 0xFFD83A3Au);
    EXPECT_EQ(pictures[0].steps[1].text, "Tom of cat");  // a value is one word, blanks and all
    EXPECT_EQ(pictures[1].path, "data/dog/a.tga");
    EXPECT_EQ(pictures[1].width, 16);
    EXPECT_EQ(pictures[1].steps[0].fill, 0xFF3A6AD8u);
    // The expand's own values end with it; a plain picture sees the set values.
    EXPECT_EQ(pictures[2].steps[0].fill, 0xFF3AAA4Au);
}

TEST(PictureBlocks, MistakesInBlocksAreReportedNotFollowed) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"picture a.png 8x8\n  each use nothing\n", "no \"define nothing\""},
        {"define a\n  rect 0 0 $w 2\npicture a.png 8x8\n  each use a\n", "no value for \"$w\""},
        {"define a\n  rect 0 0 2 2\ndefine a\n  rect 0 0 2 2\n", "defined twice"},
        {"define a\n  use a\npicture a.png 8x8\n  each use a\n", "nest too deep"},
        {"define a\n  expand a\nexpand a\n", "nest too deep"},
        {"define a\n  rect 0 0 2 2\npicture a.png 8x8\n  each use a at 1\n", "at DX DY"},
        {"define a\n  rect 0 0 2 2\npicture a.png 8x8\n  each use a scale 0\n", "scale"},
        {"define a\n  rect 0 0 2 2\npicture a.png 8x8\n  cell 3 use a\n", "fewer cells"},
        {"expand missing\n", "no \"define missing\""},
        {"set x\n", "NAME=VALUE"},
        // Blocks that use blocks ten times over, seven deep, would make ten million steps.
        {"define a\n  rect 0 0 1 1\n"
         "define b\n  use a\n  use a\n  use a\n  use a\n  use a\n  use a\n  use a\n  use a\n  use a\n  use a\n"
         "define c\n  use b\n  use b\n  use b\n  use b\n  use b\n  use b\n  use b\n  use b\n  use b\n  use b\n"
         "define d\n  use c\n  use c\n  use c\n  use c\n  use c\n  use c\n  use c\n  use c\n  use c\n  use c\n"
         "define e\n  use d\n  use d\n  use d\n  use d\n  use d\n  use d\n  use d\n  use d\n  use d\n  use d\n"
         "define f\n  use e\n  use e\n  use e\n  use e\n  use e\n  use e\n  use e\n  use e\n  use e\n  use e\n"
         "define g\n  use f\n  use f\n  use f\n  use f\n  use f\n  use f\n  use f\n  use f\n  use f\n  use f\n"
         "picture a.png 8x8\n  each use g\n",
         "too many"},
    };
    for (const auto& c : cases) {
        std::vector<Picture> pictures;
        SourceError error;
        EXPECT_FALSE(ParsePictures(c.text, "f.pics", &pictures, &error)) << c.text;
        EXPECT_NE(error.message.find(c.message), std::string::npos) << c.text << " -> " << error.Text();
        EXPECT_GT(error.line, 0) << c.text;
    }
}

}  // namespace
}  // namespace content
