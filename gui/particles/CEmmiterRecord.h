#pragma once
// One emitter of an effect file (400 bytes a record) and the file's reader. The file is a
// 16-byte header (8 reserved bytes, the header size 16, the record count) and the records,
// all little-endian; every field is decoded on its own and every read is bounds-checked.
// Thread rule: plain values; read on any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/particles/CEmmiterShape.h"

// Particle flags.
enum : uint32_t {
    kParticleAlive = 1u << 0,
    kParticleRotate = 1u << 1,
    kParticleScale = 1u << 2,
    kParticleAdditive = 1u << 3,
    kParticleToCentre = 1u << 6,
    kParticleFromCentre = 1u << 7,
};

// How a particle looks at one point of its life.
struct CEmmiterState {
    float scale = 1.0f;
    float angle = 0.0f;  // radians
    float red = 255.0f, green = 255.0f, blue = 255.0f, alpha = 255.0f;
};

struct CEmmiterRecord {
    uint32_t flags = 0;
    float particleLife = 5.0f;  // seconds
    float drag = 1.0f;
    float accelerationX = 0.0f, accelerationY = 0.0f;
    float middlePoint = 0.0f;
    int32_t repeats = 0;
    CEmmiterState start, middle, end;
    float emitterLife = 0.0f;  // seconds
    float startDelay = 0.0f;   // seconds
    int32_t rate = 0;          // particles per second
    CEmmiterShape positionShape;
    CEmmiterShape velocityShape;
    std::string imageName;  // as the file gives it, at most 127 characters
};

inline constexpr size_t kEffectHeaderSize = 16;
inline constexpr size_t kEmmiterRecordSize = 400;
inline constexpr size_t kEmmiterImageNameSize = 128;

// Decodes the records of an effect file. False, with no records, when the header is short,
// its size field is not 16, or the file is shorter than its record count asks for. An image
// name without its terminator ends at the field's end.
bool ParseEffectFile(const uint8_t* data, size_t size, std::vector<CEmmiterRecord>* records);

// Writes records in the file's layout (the content builder and the tests write effects).
std::vector<uint8_t> WriteEffectFile(const std::vector<CEmmiterRecord>& records);
