/*
 * Sets off a glow and two showers of sparks at one point, taking a separate emitter from the pool
 * for each.
 */
#include "game/effects/StarBurst.h"

#include "game/effects/cParticleShape.h"
#include "game/effects/cParticleSystem.h"

void StartStarBurst(cParticleSystem& particles, float x, float y) {
    cParticleShape point;
    point.kind = kParticlePoint;
    point.v[0] = x;
    point.v[1] = y;
    const cParticleShape still;  // a zero point
    cParticleShape ring;
    ring.kind = kParticleRing;
    // Both spark emitters share this ring and the spread below; they differ only in their preset.
    ring.v = {x, y, 0.0f, 24.0f, 1.0f, 1.0f};
    cParticleShape spread;
    spread.kind = kParticleRing;
    spread.v = {0.0f, 0.0f, 0.0f, 1.5f, 1.0f, 1.0f};
    // The glow is requested first, so a nearly full pool drops sparks before it.
    if (cParticleEmitter* e = particles.FindFreeEmitter())
        e->Start(0, 1.0f, FindParticlePreset("glow_spot"), point, still, 200, 0, 0);
    if (cParticleEmitter* e = particles.FindFreeEmitter())
        e->Start(100, 50.0f, FindParticlePreset("firework_spark"), ring, spread, 500, 200, 0);
    if (cParticleEmitter* e = particles.FindFreeEmitter())
        e->Start(100, 50.0f, FindParticlePreset("bomb_spark"), ring, spread, 500, 200, 0);
}
