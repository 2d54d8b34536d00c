#pragma once
// The text of an SVG source made ready for one picture: its named colours replaced and its
// parts chosen (PictureManifest.h), and the other files it draws from.
#include <string>
#include <vector>

#include "tools/content/PictureManifest.h"

namespace content {

// The source with every "#rrggbb" of the order's colours (any letter case, not followed by
// another hex digit) replaced, and a style sheet after the root element's start tag that hides
// the parts not chosen. False with a message when the source has no root <svg> element, lacks
// a colour named for it alone, holds none of the colours to replace or has parts of a family
// but none of the chosen one (a source without the family draws the same for every choice).
bool PrepareSvgSource(const std::string& svg, const PictureOrder& order, std::string* prepared, std::string* message);

// The files the text refers to (href="FILE#..." or href="FILE"), relative to its folder, in
// the order first named; references inside the document, URLs (data:, file:, ...) and names
// that leave the folder ("..", absolute) are not among them: librsvg reads none of them.
std::vector<std::string> ReferencedFiles(const std::string& svg);

}  // namespace content
