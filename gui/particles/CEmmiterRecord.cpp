/*
 * Turns the bytes of an effect file into emitter records and back. ParseEffectFile checks the
 * header and the count, then has ReadRecord decode each block through the little-endian readers;
 * WriteEffectFile goes the other way with the Put helpers. The two directions share no layout
 * table, so an offset changed in one must be changed in the other.
 */
#include "gui/particles/CEmmiterRecord.h"

#include <algorithm>
#include <cstring>

namespace {

// Built byte by byte, so neither the host's byte order nor the alignment of p matters: the hex
// bytes 10 01 00 00 give 0x110. Each byte is widened before its shift, which keeps a high top byte
// out of an int's sign bit. The caller makes sure that four bytes are there.
uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int32_t ReadI32(const uint8_t* p) { return int32_t(ReadU32(p)); }
float ReadF32(const uint8_t* p) {
    const uint32_t bits = ReadU32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void PutF32(uint8_t* p, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    PutU32(p, bits);
}

CEmmiterState ReadState(const uint8_t* p) {
    CEmmiterState s;
    s.scale = ReadF32(p);
    s.angle = ReadF32(p + 4);
    s.red = ReadF32(p + 8);
    s.green = ReadF32(p + 12);
    s.blue = ReadF32(p + 16);
    s.alpha = ReadF32(p + 20);
    return s;
}
void PutState(uint8_t* p, const CEmmiterState& s) {
    const float values[6] = {s.scale, s.angle, s.red, s.green, s.blue, s.alpha};
    for (int i = 0; i < 6; ++i) PutF32(p + 4 * i, values[i]);
}

CEmmiterShape ReadShape(const uint8_t* p) {
    CEmmiterShape s;
    s.kind = ReadI32(p);
    s.x = ReadF32(p + 4);
    s.y = ReadF32(p + 8);
    float* rest[8] = {&s.p12, &s.p16, &s.p20, &s.p24, &s.p28, &s.p32, &s.p36, &s.p40};
    for (int i = 0; i < 8; ++i) *rest[i] = ReadF32(p + 12 + 4 * i);
    return s;
}
void PutShape(uint8_t* p, const CEmmiterShape& s) {
    PutU32(p, uint32_t(s.kind));
    PutF32(p + 4, s.x);
    PutF32(p + 8, s.y);
    const float rest[8] = {s.p12, s.p16, s.p20, s.p24, s.p28, s.p32, s.p36, s.p40};
    for (int i = 0; i < 8; ++i) PutF32(p + 12 + 4 * i, rest[i]);
}

// Bytes 0 to 35, 144 to 171 and 264 to 271 are not decoded, so reading a file and writing it again
// turns them to zero. The parts must tile: a state takes 24 bytes (64, 88, 112, then 136) and a
// shape 44 (176, 220, then 264).
CEmmiterRecord ReadRecord(const uint8_t* p) {
    CEmmiterRecord r;
    r.flags = ReadU32(p + 36);
    r.particleLife = ReadF32(p + 40);
    r.drag = ReadF32(p + 44);
    r.accelerationX = ReadF32(p + 48);
    r.accelerationY = ReadF32(p + 52);
    r.middlePoint = ReadF32(p + 56);
    r.repeats = ReadI32(p + 60);
    r.start = ReadState(p + 64);
    r.middle = ReadState(p + 88);
    r.end = ReadState(p + 112);
    r.emitterLife = ReadF32(p + 136);
    r.startDelay = ReadF32(p + 140);
    r.rate = ReadI32(p + 172);
    r.positionShape = ReadShape(p + 176);
    r.velocityShape = ReadShape(p + 220);
    const char* name = reinterpret_cast<const char*>(p + 272);
    r.imageName.assign(name, strnlen(name, kEmmiterImageNameSize));
    return r;
}

}  // namespace

bool ParseEffectFile(const uint8_t* data, size_t size, std::vector<CEmmiterRecord>* records) {
    records->clear();
    if (data == nullptr || size < kEffectHeaderSize) return false;
    if (ReadU32(data + 8) != kEffectHeaderSize) return false;
    const uint32_t count = ReadU32(data + 12);
    // Dividing rather than multiplying keeps a huge count from overflowing. 816 bytes leave 800
    // after the header, room for 2 records, so a count of 3 fails. The check also bounds the
    // reserve below.
    if (count > (size - kEffectHeaderSize) / kEmmiterRecordSize) return false;
    records->reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        records->push_back(ReadRecord(data + kEffectHeaderSize + size_t(i) * kEmmiterRecordSize));
    return true;
}

std::vector<uint8_t> WriteEffectFile(const std::vector<CEmmiterRecord>& records) {
    std::vector<uint8_t> out(kEffectHeaderSize + records.size() * kEmmiterRecordSize, 0);
    PutU32(out.data() + 8, kEffectHeaderSize);
    PutU32(out.data() + 12, uint32_t(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        uint8_t* p = out.data() + kEffectHeaderSize + i * kEmmiterRecordSize;
        const CEmmiterRecord& r = records[i];
        PutU32(p + 36, r.flags);
        PutF32(p + 40, r.particleLife);
        PutF32(p + 44, r.drag);
        PutF32(p + 48, r.accelerationX);
        PutF32(p + 52, r.accelerationY);
        PutF32(p + 56, r.middlePoint);
        PutU32(p + 60, uint32_t(r.repeats));
        PutState(p + 64, r.start);
        PutState(p + 88, r.middle);
        PutState(p + 112, r.end);
        PutF32(p + 136, r.emitterLife);
        PutF32(p + 140, r.startDelay);
        PutU32(p + 172, uint32_t(r.rate));
        PutShape(p + 176, r.positionShape);
        PutShape(p + 220, r.velocityShape);
        // At most 127 bytes are copied, so the field's last byte keeps the zero of the fresh
        // buffer and ends the name; a longer name is cut.
        const size_t n = std::min(r.imageName.size(), kEmmiterImageNameSize - 1);
        std::memcpy(p + 272, r.imageName.data(), n);
    }
    return out;
}
