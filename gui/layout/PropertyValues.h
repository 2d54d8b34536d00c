#pragma once
// Reading layout property values by their key's prefix: "_i" integers and "_f" reals as the C
// library's atoi and atof read them (leading blanks skipped, text that is no number gives 0,
// values out of range clamped), "_col" colours as a decimal integer with red in bits 0-7,
// green in 8-15 and blue in 16-23.
// Thread rule: any thread (no shared state).
#include <cstdint>
#include <string_view>

int32_t PropertyInt(std::string_view text);
float PropertyFloat(std::string_view text);

struct PropertyColor {
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;
};
PropertyColor PropertyColorValue(std::string_view text);

// A float cut toward zero to an int32, clamped to the int32 range (NaN gives 0).
int32_t TruncateToInt(float value);
