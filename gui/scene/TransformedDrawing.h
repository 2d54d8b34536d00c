#pragma once
// Drawing through a scene node's world transform: a convex polygon filled through the 3D path,
// and text laid out in the node's own units with every glyph of an image font drawn through
// the transform. The text operations follow the drawing context's text rules (colour escapes
// "^RRGGBB^", "^oldclr^" and "^^", justification, word wrapping) with positions in the
// transform's source space.
// Thread rule: main thread only.
#include <cstdint>
#include <string>

#include "graphics/context/Matrix3.h"

class Graphics;

// Fills the convex polygon of `count` points (x, y pairs, in order around it) in the current
// colour and draw mode (0 normal, otherwise additive), offset by the context's translation and
// not clipped. Nothing with fewer than three points or on a target that does not draw through
// the 3D path.
void FillPolygonD3D(Graphics& g, const float* points, int32_t count);

// Draws the text in the current image font with its baseline at y, each glyph of each layer
// through the transform. A font that is not an image font draws nothing.
void DrawStringTransformed(Graphics& g, const std::u16string& text, const Matrix3& transform, float x, float y);

// Draws (or, with draw off, measures) `length` characters from `start` (a negative length or
// one past the end: to the end) and returns their width. Justification 0 centres and 1
// right-aligns in width; colour -1 starts from the current colour (else packed ARGB). The
// colour of the last escape stays in force.
int32_t WriteStringTransformed(Graphics& g, const std::u16string& text, const Matrix3& transform, float x, float y,
                               int32_t width, int32_t justification, bool draw, int32_t start, int32_t length,
                               int32_t color);

// The same with the line cut to the first `budget` characters of the text; -1 when the budget
// leaves nothing of it.
int32_t WriteStringRangeTransformed(Graphics& g, const std::u16string& text, const Matrix3& transform, float x,
                                    float y, int32_t width, int32_t justification, bool draw, int32_t start,
                                    int32_t length, int32_t color, int32_t budget);

// Word-wraps the text into a box of `width` whose top left is (x, y) and draws every line;
// line spacing -1 is the font's; justification -1 left, 0 centre, 1 right. Returns the
// height used.
int32_t DrawWrappedTextTransformed(Graphics& g, const std::u16string& text, const Matrix3& transform, float x,
                                   float y, int32_t width, int32_t lineSpacing, int32_t justification);
