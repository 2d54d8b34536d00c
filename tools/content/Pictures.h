#pragma once
// Picture descriptions: a file of pictures, each a head line and indented drawing lines.
//
//     # Button: normal, hover, pressed.
//     picture data/images/gui/btn3.png 360x40 cells 3x1
//       each    roundrect 2 2 -2 -2 radius 8 fill #3c78d8 outline #1c3c6c 2 shade 20
//       cell 2  roundrect 2 2 -2 -2 radius 8 fill #5a96f0 outline #1c3c6c 2 shade 20
//       each    label "OK" size 14 bold color white outline #1c3c6c
//
// The head names the output file (its extension chooses PNG, JPEG or TGA), the size and the
// cell grid (default 1x1). Each drawing line starts with the cells it draws on: "each" (every
// cell) or "cell N" (numbered from 1, left to right, then down), and draws, in order, in the
// cell's own coordinates:
//   fill COLOUR                                   the whole cell
//   rect L T R B [STYLE]                          a box; ellipse and roundrect take the same box
//   roundrect L T R B radius N [STYLE]
//   ellipse L T R B [STYLE]
//   line X1 Y1 X2 Y2 [color C] [width N]
//   label TEXT [in L T R B] [font FAMILY] [size N] [bold] [color C] [outline C]
// STYLE: fill C, outline C [WIDTH] (default width 1), shade N (percent lighter at the top and
// darker at the bottom, in flat bands of about 12 rows). A coordinate is in pixels, counted from the right or bottom edge when
// negative ("-2"), or a percentage of the cell ("50%"). A colour is #rrggbb, #rrggbbaa or a
// name (white, black, red, ...). Labels are centred in their box (the whole cell by default).
//
// Repeated drawings are written once, as a named block of lines:
//
//     define ear fur=#8a5a32           the lines indented under it, with default values
//       ellipse 0 0 10 16 fill $fur
//     picture data/a.png 64x64
//       each use ear at 10 4 fur=#d8a060
//       each use ear at 54 4 mirror 10 scale 0.5
//
// A drawing line "use NAME [at DX DY] [scale S] [mirror W] [VAR=VALUE ...]" adds the block's
// drawing lines on its own cells, each "$VAR" in a word replaced by the value given (or the
// default, or the value of the block that uses it), its pixel coordinates mirrored about
// x = W/2, scaled by S and moved by (DX, DY); percentages stay. Inside a block a minus means left of or above the
// point the block is placed at, not the far edge. Blocks may use blocks.
// A line "expand NAME [VAR=VALUE ...]" (not indented) puts the block's lines there with the
// values replaced: a block of whole pictures ("picture" lines with their drawing lines), written
// once for several sets of values; its values hold for the blocks its lines use. A line
// "set VAR=VALUE ..." (not indented) gives values to the lines after it (until set again).
#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/LayoutModel.h"

namespace content {

struct Coord {
    float value = 0;
    bool percent = false;
    bool fromFarEdge = false;  // written with a minus: counted from the right or bottom edge
};

struct DrawStep {
    enum Kind { kFill, kRect, kRoundRect, kEllipse, kLine, kLabel };
    Kind kind = kFill;
    int cell = 0;  // 0: every cell
    Coord box[4];  // shapes and label boxes: left, top, right, bottom; lines: x1, y1, x2, y2
    bool hasBox = false;
    uint32_t fill = 0;  // 0xAARRGGBB; alpha 0 = none
    uint32_t outline = 0;
    int outlineWidth = 1;
    int shade = 0;
    int radius = 0;
    std::string text;
    std::string font = "Liberation Sans";
    int size = 14;
    bool bold = false;
    int line = 0;  // source line, for messages
};

struct Picture {
    std::string path;  // data path of the output, '/' separated
    int width = 0;
    int height = 0;
    int columns = 1;
    int rows = 1;
    std::vector<DrawStep> steps;
    std::string sourceFile;
    int sourceLine = 0;
};

bool ParsePictures(const std::string& text, const std::string& fileName, std::vector<Picture>* pictures,
                   SourceError* error);

// Draws the picture; pixels 0xAARRGGBB, rows top to bottom.
bool PaintPicture(const Picture& picture, std::vector<uint32_t>* pixels, SourceError* error);

// The file bytes of the pixels in the format the path's extension names (.png, .jpg/.jpeg,
// .tga). False with a message for another extension or a failed encoder.
bool EncodePicture(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels,
                   std::vector<uint8_t>* bytes, const std::string& scratchFolder, std::string* error);

}  // namespace content
