#pragma once
// Key codes the GUI objects read from KeyDown (the framework's virtual-key numbers).
#include <cstdint>

inline constexpr int32_t kGuiKeyBackspace = 8;
inline constexpr int32_t kGuiKeyEnd = 35;
inline constexpr int32_t kGuiKeyHome = 36;
inline constexpr int32_t kGuiKeyLeft = 37;
inline constexpr int32_t kGuiKeyRight = 39;
inline constexpr int32_t kGuiKeyDelete = 46;
