#pragma once
// Drawing an SVG document into pixels with librsvg (only the content builder links it).
#include <cstdint>
#include <string>
#include <vector>

namespace content {

// Draws the document onto a transparent picture of width x height, its canvas scaled to fill
// it; pixels 0xAARRGGBB, not premultiplied, rows top to bottom. baseFile is the file the
// document stands for: other files it names are found beside it. False with a message when
// librsvg cannot read the document, its root has no width and height, or their proportions
// differ from the picture's by more than half a percent.
bool RenderSvg(const std::string& svg, const std::string& baseFile, int width, int height,
               std::vector<uint32_t>* pixels, std::string* message);

// The librsvg and cairo versions, part of every cached picture's key.
std::string SvgRendererVersion();

}  // namespace content
