/*
 * Turns the four corners of a box about a pivot, taking the cosine and sine once for all of them.
 */
#include "game/util/TurnedQuad.h"

#include <cmath>

void TurnedQuad(QuadPoint out[4], float left, float top, float width, float height, float pivotX, float pivotY,
                float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    const auto turn = [&](float x, float y) {
        const float dx = x - pivotX, dy = y - pivotY;
        // At a quarter turn, a corner 10 to the right of the pivot (dx 10, dy 0) lands 10 above
        // it, at pivotY - 10.
        return QuadPoint{pivotX + dx * c + dy * s, pivotY - dx * s + dy * c};
    };
    out[0] = turn(left, top);
    out[1] = turn(left + width, top);
    out[2] = turn(left + width, top + height);
    out[3] = turn(left, top + height);
}
