#pragma once
// Small helpers shared by the object classes: the quad in the drawing context's form and the
// font of a named resource.
#include <string>

#include "graphics/context/Graphics.h"
#include "gui/objects/sPoint.h"

class Font;

inline void ToQuadPoints(const sQuad& quad, QuadPoint out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = {quad[i].x, quad[i].y};
}

// The font bound to a resource name ("FONT_GENERAL"), or null for an unknown name.
Font* FontByResourceName(const std::string& name);

// The drawing colour from an object's alpha and colour, each held to 0-255.
void SetObjectColor(Graphics* g, int32_t alpha, uint32_t red, uint32_t green, uint32_t blue);
