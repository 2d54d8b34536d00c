/*
 * Prepares an emitter's area and picks random points in it. Set runs once on the raw shape, and
 * RandomPoint then reads the working form it leaves. Running Set again on its own result would
 * subtract a line's origin twice.
 */
#include "gui/particles/CEmmiterShape.h"

#include <algorithm>
#include <cmath>

#include "gui/math/GameRandom.h"

void CEmmiterShape::Set(const CEmmiterShape& file) {
    *this = file;
    // The cases read file after fields have been written, so file must be another object. With x
    // 30 and p12 10 in the same object, x would become 10 and the 30 would be lost.
    switch (kind) {
        case kShapeLine:
            p12 = file.p12 - file.x;
            p16 = file.p16 - file.y;
            break;
        case kShapeBox:
            x = std::min(file.x, file.p12);
            p12 = std::max(file.x, file.p12);
            y = std::min(file.y, file.p16);
            p16 = std::max(file.y, file.p16);
            break;
        case kShapeEllipseRing:
            p20 = 1.0f;
            p24 = 1.0f;
            break;
        case kShapeRingRange:
            p36 = std::max(file.p36, file.p40);
            p40 = std::min(file.p36, file.p40);
            p28 = std::min(file.p28, file.p32);
            p32 = std::max(file.p28, file.p32);
            p20 = 0.0f;
            p24 = 6.28f;
            break;
        default:
            break;
    }
}

Vector2 CEmmiterShape::RandomPoint() const {
    const float r1 = RandomFloat(0.0f, 1.0f);
    const float r2 = RandomFloat(0.0f, 1.0f);
    switch (kind) {
        case kShapePoint:
            return {x, y};
        case kShapeLine:
            return {x + r1 * p12, y + r1 * p16};
        case kShapeBox:
            return {x + r1 * (p12 - x), y + r2 * (p16 - y)};
        case kShapeParallelogram:
            return {x + r1 * p20 + r2 * p28, y + r1 * p24 + r2 * p32};
        // The direction runs from the middle of the unit square to the drawn point; p20 and p24
        // scale it per axis afterwards. The radii need no order here: 4 and 10 with a draw of 0.5
        // give 7 either way.
        case kShapeEllipseRing: {
            Vector2 d(r1 - 0.5f, r2 - 0.5f);
            float length = p36;
            if (p36 != p40) length = p40 + (p36 - p40) * RandomFloat(0.0f, 1.0f);
            // Both draws at the middle give no direction: take the x axis rather than divide
            // by a zero length.
            if (d.x == 0.0f && d.y == 0.0f) d.x = 1.0f;
            d.SetLength(length);
            return {x + p20 * d.x, y + p24 * d.y};
        }
        // Set has ordered the angles, so it is an equal pair, such as 0 and 0, that gives the full
        // turn.
        case kShapeRingRange: {
            // Angle within the ordered pair when it is a range, else a full turn; radius
            // between the smaller and the larger.
            const float angle = p32 > p28 ? p28 + r1 * (p32 - p28) : r1 * 6.28f;
            const float radius = p40 + r2 * (p36 - p40);
            return {x + radius * std::cos(angle), y + radius * std::sin(angle)};
        }
        default:
            return {0.0f, 0.0f};
    }
}
