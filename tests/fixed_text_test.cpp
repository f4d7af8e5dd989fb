// The IF's six decimals against the C library's printf, where long double is the x87 format the
// values are held in.
#include "calc/extended_product.h"
#include "output/fixed_text.h"
#include "reference/x87_value.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace cadrimo {
namespace {

#if LDBL_MANT_DIG == 64

std::string Printf(long double value) {
    char text[8192];
    std::snprintf(text, sizeof text, "%.6Lf", value);
    return text;
}

TEST(FixedSixDecimals, AsPrintfForEdgeValues) {
    const long double values[] = {
        0.0L,
        1.0L,
        0.5L,
        0.0000005L,
        0.0000015L,
        0.0000025L,
        0.00000049999999L,
        0.0078125L, // a tie in binary: rounds to even
        0.0234375L, // a tie that rounds up
        0.99999962L,
        9.9999996L,
        99.9999996L,
        999999.9999996L, // the carry adds a digit
        0.0999996L,
        1.2999996L,
        1e-30L,
        2e-7L,
        1e20L,
        1e255L,
        4294967295.0L,
        std::ldexp(1.0L, -200),
        std::ldexp(1.0L, 300),
        -0.0000005L,
        -2.5L,
    };
    for (const long double v : values) {
        EXPECT_EQ(FixedSixDecimals(FromX87(v)), Printf(v)) << Printf(v);
    }
}

TEST(FixedSixDecimals, AsPrintfForRandomValues) {
    std::mt19937_64 rng(20261222);
    int failures = 0;
    for (int i = 0; i < 200000 && failures < 10; ++i) {
        // Mantissas of all sizes over the range an IF can have, and values just below a power of
        // ten, where rounding carries.
        long double v = std::ldexp(static_cast<long double>(rng() >> (rng() % 64)),
                                   static_cast<int>(rng() % 160) - 120);
        if (i % 3 == 0) {
            v = std::pow(10.0L, static_cast<int>(rng() % 9)) -
                std::ldexp(static_cast<long double>(rng() % 100000), -static_cast<int>(rng() % 40));
        }
        const std::string got = FixedSixDecimals(FromX87(v));
        if (got != Printf(v)) {
            ++failures;
            ADD_FAILURE() << "printf " << Printf(v) << ", got " << got;
        }
    }
}

#endif

TEST(FixedSixDecimals, NotFiniteReadsInf) {
    TExtended infinite;
    infinite.finite = false;
    EXPECT_EQ(FixedSixDecimals(infinite), "inf");
    infinite.negative = true;
    EXPECT_EQ(FixedSixDecimals(infinite), "-inf");
}

} // namespace
} // namespace cadrimo
