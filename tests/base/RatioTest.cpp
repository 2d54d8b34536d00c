#include "base/Ratio.h"

#include <gtest/gtest.h>

namespace {

TEST(Ratio, ReducesByGreatestCommonDivisor) {
    const struct {
        int32_t n, d, outN, outD;
    } cases[] = {
        {1280, 720, 16, 9},
        {1024, 768, 4, 3},
        {7, 5, 7, 5},
        {-4, 6, -2, 3},
        {4, -6, -2, 3},    // the divisor takes the sign the remainders give it
        {0, 5, 0, 1},
        {5, 0, 1, 0},      // no division by zero: the divisor is the numerator
        {0, 0, 1, 1},      // no ratio at all falls back to 1:1
        {INT32_MIN, -1, INT32_MIN, 1},  // 2^31 wraps; no overflow trap
        {INT32_MIN, INT32_MIN, 1, 1},
    };
    for (const auto& c : cases) {
        const Ratio r(c.n, c.d);
        EXPECT_EQ(r.numerator, c.outN) << c.n << ":" << c.d;
        EXPECT_EQ(r.denominator, c.outD) << c.n << ":" << c.d;
    }
}

TEST(Ratio, DefaultIsOneToOneAndSetReplaces) {
    Ratio r;
    EXPECT_EQ(r, Ratio(1, 1));
    r.Set(1280, 720);
    EXPECT_EQ(r.numerator, 16);
    EXPECT_EQ(r.denominator, 9);
}

}  // namespace
