#pragma once

#include <array>
#include <cstdint>

// The application's add-clamp table: entry i = min(i, 255). Every additive channel sum goes
// through it, so two channel values (0..255 each) index it directly. The table never changes, so
// one process-wide constant serves every application object and thread.
inline constexpr std::array<uint8_t, 512> gAddClampTable = [] {
    std::array<uint8_t, 512> table{};
    for (int i = 0; i < 512; ++i) table[i] = static_cast<uint8_t>(i < 256 ? i : 255);
    return table;
}();
