#pragma once
// The readable text form of layouts and of the image table.
//
// A layout file:
//     # comment lines and blank lines are ignored
//     layout mnGallery
//     plain mnGallery at 0 0 1024 768
//       _sAnimYet = pulse
//       button btnOK at 412 500 612 548
//         _keyImg = btn3
//
// An object line is TYPE NAME and optionally its corners: "at LEFT TOP RIGHT BOTTOM" for an
// upright box, or "quad X0 Y0 X1 Y1 X2 Y2 X3 Y3" (top-left, top-right, bottom-right,
// bottom-left); without them every corner is 0. TYPE is a type name (TypeNames.h) or
// "type:N". Lines indented below an object are its properties (KEY = VALUE), then its
// children. A name or value that an editor could change (blanks at its ends, bytes outside
// printable ASCII, a leading quote) is written in double quotes with \" \\ and \xNN escapes;
// an empty name is "".
//
// The image table file, one entry a line: KEY PATH [COLUMNSxROWS] [lazy]
//     btn3   data\images\gui\btn3.png   3x1
//     leaf   data\images\gui\leaf.png   lazy
#include <string>

#include "tools/content/LayoutModel.h"

namespace content {

// Parses one layout file. False with the error (file and line) on any fault.
bool ParseLayoutText(const std::string& text, const std::string& fileName, Layout* layout, SourceError* error);
std::string FormatLayoutText(const Layout& layout);

bool ParseImageTableText(const std::string& text, const std::string& fileName, std::vector<ImageEntry>* images,
                         SourceError* error);
std::string FormatImageTableText(const std::vector<ImageEntry>& images);

// The shortest decimal text that reads back as the same float.
std::string FormatFloat(float value);

}  // namespace content
