#pragma once
// Justified, wrapped and colour-escaped text for the widgets' text helpers. These stand in for
// the drawing context's own text layout (Graphics::WriteString, Graphics::DrawWrappedText,
// Graphics::MeasureWrappedHeight) until it lands, and take the same arguments; the widget
// helpers then call the context directly and this file goes.
#include <cstdint>

#include "framework/AppString.h"
#include "framework/Rect.h"

class Graphics;

// Justification -1 left, 0 centred, 1 right in width; count < 0 means to the end; startColor
// -1 means the context's colour. Returns the width written.
int32_t TextWriteString(Graphics& g, const AppString& text, int32_t x, int32_t y, int32_t width,
                        int32_t justification, bool draw, int32_t first, int32_t count,
                        int64_t startColor);
// Word-wrapped text in rect (its height is not used); lineSpacing -1 takes the font's. Returns
// the height of the text.
int32_t TextDrawWrapped(Graphics& g, const IntRect& rect, const AppString& text,
                        int32_t lineSpacing, int32_t justification, int32_t* maxWidth,
                        int32_t budget, int32_t* lineOffset);
int32_t TextMeasureWrappedHeight(Graphics& g, int32_t width, const AppString& text,
                                 int32_t lineSpacing, int32_t* maxWidth);
