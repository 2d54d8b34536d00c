#pragma once
// Layout constants of "main.pak" archives, shared by the reader and the writer.
#include <cstdint>

inline constexpr uint32_t kPakMagic = 0xBAC04AC0;
inline constexpr uint32_t kPakVersion = 0;
// A directory flags byte with this bit set ends the directory.
inline constexpr uint8_t kPakEndOfDirectory = 0x80;
inline constexpr int kPakMaxNameLength = 255;

// Every stored byte of an archive (header and directory included) is XOR-ed with this byte.
// It only obscures the format and is no secret; archives written with another value do not
// mount, so the writer and the reader must use this one setting.
inline constexpr uint8_t kPakScrambleByte = 0xF7;

// A time stamp in the archive's format: 100 ns ticks since 1601-01-01 UTC, low word first.
struct PakFileTime {
    uint32_t low = 0;
    uint32_t high = 0;
    bool operator==(const PakFileTime&) const = default;
};
