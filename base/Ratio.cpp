#include "base/Ratio.h"

void Ratio::Set(int32_t n, int32_t d) {
    // 64-bit so that INT32_MIN with -1 cannot overflow; the remainder keeps the dividend's sign.
    int64_t a = n;
    int64_t b = d;
    while (b != 0) {
        const int64_t r = a % b;
        a = b;
        b = r;
    }
    const int64_t g = a;
    if (g == 0) {
        numerator = 1;
        denominator = 1;
        return;
    }
    numerator = static_cast<int32_t>(n / g);
    denominator = static_cast<int32_t>(d / g);
}
