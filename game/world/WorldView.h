#pragma once
// The view the world publishes for drawing and picking: world points map to the screen as
// (world - centre) * scale + halfSize + offset. Thread rule: main thread only.
#include "gui/math/Vector2.h"

struct WorldView {
    float scale = 0.0f;
    Vector2 centre;
    Vector2 offset;  // always (0, 0)
    Vector2 halfSize;
    Vector2 size;

    Vector2 ToScreen(const Vector2& world) const {
        return Vector2((world.x - centre.x) * scale + halfSize.x + offset.x,
                       (world.y - centre.y) * scale + halfSize.y + offset.y);
    }
};

// The last published view; a fresh process has scale 0 until a world sets its camera.
WorldView& PublishedWorldView();
