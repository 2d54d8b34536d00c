#pragma once
// Pictures drawn scaled or turned about a centre, in one colour and draw mode (0 normal, 4 the
// picture's shape filled with the colour, 5 the colour added over the shape), on the flat
// screen. Used by the episode map and the level's dialogs. Thread rule: main thread only.
#include <cmath>
#include <cstdint>

#include "base/RgbaColor.h"
#include "game/util/GameUtils.h"
#include "graphics/context/Graphics.h"
#include "graphics/context/Image.h"

// Cell `cell` (0 is the top row) of the image, scaled by `scale` and turned by `angle` radians
// about (cx, cy).
inline void DrawCellAround(Graphics* g, Image* image, float cx, float cy, float scale, const RgbaColor& colour,
                           int32_t drawMode = 0, int32_t cell = 0, float angle = 0.0f) {
    if (image == nullptr) return;
    const float w = float(image->GetCellWidth()) * scale / 2.0f, h = float(image->GetCellHeight()) * scale / 2.0f;
    const float c = std::cos(angle), s = std::sin(angle);
    const auto at = [&](float dx, float dy) { return QuadPoint{cx + dx * c - dy * s, cy + dx * s + dy * c}; };
    const QuadPoint quad[4] = {at(-w, -h), at(w, -h), at(w, h), at(-w, h)};
    const RgbaColor colours[4] = {colour, colour, colour, colour};
    DrawImageQuad(g, image, quad, colours, false, false, drawMode, cell);
}
