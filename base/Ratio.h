#pragma once
#include <cstdint>

// A ratio such as an aspect (16:9), kept reduced by the greatest common divisor.
struct Ratio {
    int32_t numerator = 1;
    int32_t denominator = 1;

    Ratio() = default;
    Ratio(int32_t n, int32_t d) { Set(n, d); }

    // n:0 reduces to 1:0; 0:0 is no ratio and becomes 1:1.
    void Set(int32_t n, int32_t d);

    bool operator==(const Ratio&) const = default;
};
