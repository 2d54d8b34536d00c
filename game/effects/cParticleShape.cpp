/*
 * Picks random points, and for arcs a matching velocity, inside a shape described by its kind and
 * the numbers in v, whose meaning changes with the kind. Emitters draw from RandomPoint or
 * RandomArcPoint for each new particle and call Move on each step to carry the shape along.
 * Randomness comes from the shared Rand generator, so each call advances its sequence.
 */
#include "game/effects/cParticleShape.h"

#include <cmath>

#include "base/Random.h"

namespace {
constexpr float kTwoPi = 6.2831853f;
float Between(float a, float b) { return a + (b - a) * ParticleRandom(); }
}  // namespace

float ParticleRandom() { return float(Rand() % 10000u) / 10000.0f; }

Vector2 cParticleShape::ReferencePoint() const {
    if (kind == kParticleBox) return {(v[0] + v[2]) * 0.5f, (v[1] + v[3]) * 0.5f};
    return {v[0], v[1]};
}

Vector2 cParticleShape::RandomPoint() const {
    switch (kind) {
        case kParticlePoint:
            return {v[0], v[1]};
        case kParticleSegment:
        case kParticleTrail: {
            const float r = ParticleRandom();
            return {v[0] + r * v[2], v[1] + r * v[3]};
        }
        case kParticleBox: {
            const float r1 = ParticleRandom();
            const float r2 = ParticleRandom();
            return {v[0] + r1 * (v[2] - v[0]), v[1] + r2 * (v[3] - v[1])};
        }
        case kParticleTriangle:
        case kParticleParallelogram: {
            // Two independent shares of the two edges cover the parallelogram. For the triangle,
            // 0.8 and 0.7 add up to 1.5 and become 0.2 and 0.3, which lies inside.
            float r1 = ParticleRandom();
            float r2 = ParticleRandom();
            if (kind == kParticleTriangle && r1 + r2 > 1.0f) {  // fold back into the triangle
                r1 = 1.0f - r1;
                r2 = 1.0f - r2;
            }
            return {v[0] + r1 * v[2] + r2 * v[4], v[1] + r1 * v[3] + r2 * v[5]};
        }
        case kParticleRing: {
            // The radius is drawn evenly by length, not by area, so points lie denser towards the
            // inner edge.
            const float angle = ParticleRandom() * kTwoPi;
            const float radius = Between(v[2], v[3]);
            return {v[0] + std::cos(angle) * radius * v[4], v[1] + std::sin(angle) * radius * v[5]};
        }
        case kParticleArc:
            return RandomArcPoint().position;
        default:
            return {0.0f, 0.0f};
    }
}

// One angle serves both place and velocity, so a positive speed sends the particle straight away
// from the origin.
cParticleArcPoint cParticleShape::RandomArcPoint() const {
    cParticleArcPoint p;
    p.angle = Between(v[2], v[3]);
    const float speed = Between(v[4], v[5]);
    const float distance = Between(v[6], v[7]);
    const float c = std::cos(p.angle), s = std::sin(p.angle);
    p.position = {v[0] + c * distance, v[1] + s * distance};
    p.velocity = {c * speed, s * speed};
    return p;
}

void cParticleShape::Move(float dx, float dy) {
    if (kind == kParticleTrail) {
        // The far end stays at the old place: particles appear along the last step's path.
        v[0] += dx;
        v[1] += dy;
        // Moving a trail from (100, 50) by (3, -2) gives the start (103, 48) and the offset (-3,
        // 2), which ends at (100, 50) again.
        v[2] = -dx;
        v[3] = -dy;
        return;
    }
    v[0] += dx;
    v[1] += dy;
    // Only the box stores its second corner as an absolute place; edges, radii and offsets of the
    // other kinds are relative to the origin and need no move.
    if (kind == kParticleBox) {
        v[2] += dx;
        v[3] += dy;
    }
}
