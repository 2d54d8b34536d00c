#pragma once
// The ids of the demo command stream. A command is a 4-bit update delta, a 1-bit short flag
// and an id: 1 bit for the two most frequent events, else 5 bits.
#include <cstdint>

namespace DemoCommandId {

// Short ids (short flag 1).
constexpr int32_t kSmallMouseMove = 0;  // dx, dy: 6 bits signed each
constexpr int32_t kMouseButton = 1;     // down: 1 bit; click code: 3 bits signed

// Long ids (short flag 0).
constexpr int32_t kMousePosition = 0;    // x, y: 12 bits unsigned each
constexpr int32_t kActivate = 1;         // active: 1 bit
constexpr int32_t kMinimise = 2;         // minimised: bool byte
constexpr int32_t kKeyDown = 3;          // virtual key: 8 bits
constexpr int32_t kKeyUp = 4;            // virtual key: 8 bits
constexpr int32_t kChar = 5;             // wide: 1 bit; character: 16 or 8 bits
constexpr int32_t kClose = 6;            // none
constexpr int32_t kMouseEnter = 7;       // none
constexpr int32_t kMouseLeave = 8;       // none
constexpr int32_t kLoadingFinished = 9;  // none
constexpr int32_t kWideMousePosition = 10;  // x, y: 16 bits signed each (a position 12 bits cannot hold)
constexpr int32_t kRegistryRead = 11;    // ok: 1 bit; when 1: type u32, length u32, bytes
constexpr int32_t kRegistryWrite = 12;   // ok: 1 bit
constexpr int32_t kHttpResult = 17;      // transfer id u32, result byte, body string
constexpr int32_t kBufferSync = 18;      // length u32, bytes
constexpr int32_t kMouseWheel = 21;      // notches: 8 bits signed
constexpr int32_t kDisplayMode = 23;     // windowed: bool byte; refresh rate: byte
constexpr int32_t kGapFiller = 31;       // none; also the last command of a run that crashed

constexpr int32_t kLongIdBits = 5;
constexpr int32_t kDeltaBits = 4;
constexpr int32_t kMaxDelta = 15;

}  // namespace DemoCommandId
