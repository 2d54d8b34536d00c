#pragma once
// Where the game's particles appear and how fast they start: a kind and up to ten numbers.
// 0 point (x, y); 1 and 7 segment (x, y) + share of (dx, dy); 2 box (two corners); 3 triangle
// (origin, two edges); 4 parallelogram (origin, two edges); 5 ring (origin, inner and outer
// radius, two axis factors); 6 arc (origin, angle, speed and distance ranges: position and
// velocity at once). Other kinds give (0, 0).
// Thread rule: plain value; main thread only.
#include <array>
#include <cstdint>

#include "gui/math/Vector2.h"

enum : int32_t {
    kParticlePoint = 0,
    kParticleSegment = 1,
    kParticleBox = 2,
    kParticleTriangle = 3,
    kParticleParallelogram = 4,
    kParticleRing = 5,
    kParticleArc = 6,
    kParticleTrail = 7,  // a segment whose far end stays where the shape was before a move
};

struct cParticleArcPoint {
    Vector2 position;
    Vector2 velocity;
    float angle = 0.0f;
};

struct cParticleShape {
    int32_t kind = kParticlePoint;
    std::array<float, 10> v{};

    // The point the emitter sits at: a box's centre, otherwise the first point.
    Vector2 ReferencePoint() const;
    Vector2 RandomPoint() const;
    cParticleArcPoint RandomArcPoint() const;
    void Move(float dx, float dy);
};

// The framework generator's value in [0, 1) in steps of 0.0001.
float ParticleRandom();
