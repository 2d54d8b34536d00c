#pragma once
// The burst of a glow and two rings of sparks where a star lands (a met goal in the level, a
// star flown to the shop's counter).
// Thread rule: main thread only.

class cParticleSystem;

// Starts the burst's three emitters centred on (x, y); a full emitter pool leaves them out.
void StartStarBurst(cParticleSystem& particles, float x, float y);
