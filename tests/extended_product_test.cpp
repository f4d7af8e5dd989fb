#include "calc/calc_error.h"
#include "calc/count_rounding.h"
#include "calc/extended_product.h"
#include "reference/x87_value.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

// The portable products and their rounding against the x87 unit itself, on machines that have it.
#if LDBL_MANT_DIG == 64

namespace cadrimo {
namespace {

constexpr int kSamples = 2'000'000;

// Non-finite values are only refused by the run, so their sign and kind do not matter.
bool Same(const TExtended& a, const TExtended& b) {
    return a.finite ? a == b : !b.finite;
}

std::string Show(const TExtended& x) {
    if (!x.finite) {
        return "not finite";
    }
    return (x.negative ? "-" : "+") + std::to_string(x.mantissa) + "*2^" +
           std::to_string(x.exponent);
}

// What the hardware makes of a count: its round-to-nearest and the run's range checks.
std::string HardwareCount(long double value) {
    if (!(value > -9223372036854775809.0L && value < 9223372036854775808.0L)) {
        return kInvalidFloatingPointOperation;
    }
    const long double rounded = std::nearbyint(value); // the default mode: halves to even
    if (!(rounded >= -9223372036854775808.0L && rounded < 9223372036854775808.0L)) {
        return kInvalidFloatingPointOperation;
    }
    if (rounded < 0 || rounded > 4294967295.0L) {
        return kRangeCheckError;
    }
    return std::to_string(static_cast<std::uint32_t>(rounded));
}

std::string PortableCount(const TExtended& value) {
    try {
        return std::to_string(RoundToCount(value));
    } catch (const TCalcError& e) {
        return e.Text();
    }
}

void ExpectSameProduct(double a, double b) {
    const TExtended portable = ExtendedProduct(ToExtended(a), ToExtended(b));
    const long double hardware = static_cast<long double>(a) * static_cast<long double>(b);
    const TExtended expected = FromX87(hardware);
    ASSERT_TRUE(Same(portable, expected))
        << a << " * " << b << ": " << Show(portable) << " instead of " << Show(expected);
}

TEST(ExtendedProduct, ConvertsDoublesAndIntegersExactly) {
    std::mt19937_64 random(1);
    for (int i = 0; i < kSamples; ++i) {
        const double d = std::bit_cast<double>(random()); // subnormals, infinities, NaNs too
        ASSERT_TRUE(Same(ToExtended(d), FromX87(d))) << d;
        const auto n = static_cast<std::int64_t>(random()) >> (random() % 64);
        ASSERT_TRUE(Same(ToExtended(n), FromX87(static_cast<long double>(n)))) << n;
    }
    EXPECT_EQ(Show(ToExtended(INT64_MIN)), Show(FromX87(static_cast<long double>(INT64_MIN))));
    EXPECT_EQ(Show(ToExtended(-0.0)), "-0*2^0");
}

TEST(ExtendedProduct, MatchesTheHardwareOnRandomProducts) {
    std::mt19937_64 random(2);
    for (int i = 0; i < kSamples; ++i) {
        // Any bit pattern: every exponent, subnormals, zeros, infinities and NaNs.
        ExpectSameProduct(std::bit_cast<double>(random()), std::bit_cast<double>(random()));
    }
}

TEST(ExtendedProduct, MatchesTheHardwareOnHalfwayProducts) {
    std::mt19937_64 random(3);
    std::uniform_int_distribution<std::uint64_t> odd33(std::uint64_t{1} << 31,
                                                       (std::uint64_t{1} << 32) - 1);
    int ties = 0;
    for (int i = 0; i < kSamples; ++i) {
        // Two odd 33-bit numbers give an odd product of 65 or 66 bits: with 65 it lies exactly
        // halfway between two 64-bit mantissas, with 66 a quarter off.
        const std::uint64_t a = 2 * odd33(random) + 1;
        const std::uint64_t b = 2 * odd33(random) + 1;
        __extension__ const unsigned __int128 exact = static_cast<unsigned __int128>(a) * b;
        ties += (exact >> 65) == 0;
        const int scale = static_cast<int>(random() % 200) - 100;
        ExpectSameProduct(std::ldexp(static_cast<double>(a), scale),
                          -std::ldexp(static_cast<double>(b), -scale / 2));
    }
    EXPECT_GT(ties, kSamples / 4); // the halfway cases really were among them
}

TEST(ExtendedProduct, TargetCountsMatchTheHardware) {
    std::mt19937_64 random(4);
    std::uniform_real_distribution<double> xtal(0.5, 20);
    std::uniform_real_distribution<double> ratio(0.5, 2);
    for (int i = 0; i < kSamples / 2; ++i) {
        const auto K = static_cast<std::int32_t>(random() % 2147483648u) >> (random() % 31);
        const double x = xtal(random);
        // The second band's ratio is not checked: let some be of any size.
        const double r =
            i % 4 == 0 ? std::ldexp(ratio(random), static_cast<int>(random() % 80)) : ratio(random);
        const TExtended portable = ExtendedProduct(
            ExtendedProduct(ToExtended(std::int64_t{K}), ToExtended(x)), ToExtended(r));
        const long double hardware = static_cast<long double>(K) * x * r;
        ASSERT_EQ(PortableCount(portable), HardwareCount(hardware)) << K << " " << x << " " << r;
    }
}

TEST(ExtendedProduct, CountsOfHalvesRoundLikeTheHardware) {
    std::mt19937_64 random(5);
    for (int i = 0; i < kSamples / 2; ++i) {
        // (2n + 1) / 2 for n across the count range and beyond the signed 64-bit limit.
        const std::uint64_t n = random() >> (random() % 64);
        const double odd = static_cast<double>(2 * (n >> 12) + 1);
        const double half = i % 2 == 0 ? 0.5 : -0.5;
        const long double hardware = static_cast<long double>(odd) * half;
        ASSERT_EQ(PortableCount(ExtendedProduct(ToExtended(odd), ToExtended(half))),
                  HardwareCount(hardware))
            << odd;
    }
}

} // namespace
} // namespace cadrimo

#endif
