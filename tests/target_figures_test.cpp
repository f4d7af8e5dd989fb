/*
 * Checks how target figures become text and errors: exact binary values rounded to decimals, a
 * count's deviation from its target, and the signed text of that deviation. The extended values
 * are built from mantissa and exponent directly, so the cases can hold bits that a double would
 * lose.
 */
#include "calc/target_figures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace cadrimo {
namespace {

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// The value is mantissa x 2^exponent, the mantissa taken as an integer: kTopBit with exponent -70
// is 2^63 x 2^-70 = 2^-7.
TExtended Extended(std::uint64_t mantissa, int exponent, bool negative = false) {
    return {.negative = negative, .finite = true, .mantissa = mantissa, .exponent = exponent};
}

// Ties go to the even digit: 0.0078125 falls to 0.007812, while 0.0234375 rises to 0.023438. One
// more mantissa bit puts the first just above the half, so it rises to 0.007813; rounding through
// a double would drop that bit. A negative value that rounds to zero loses its sign.
TEST(DecimalText, RoundsTheWholeBinaryValueHalvesToEven) {
    const struct {
        const char* what;
        TExtended value;
        int decimals;
        const char* text;
    } cases[] = {
        {"zero", {}, 6, "0.000000"},
        {"2^-7 = 0.0078125, a half at the last decimal", Extended(kTopBit, -70), 6, "0.007812"},
        {"3 x 2^-7 = 0.0234375", Extended(3 * (kTopBit >> 1), -69), 6, "0.023438"},
        {"2^-7 and the mantissa's last bit, beyond a double's", Extended(kTopBit + 1, -70), 6,
         "0.007813"},
        {"1 - 2^-21 carries into the whole part", Extended(~std::uint64_t{0} << 43, -64), 6,
         "1.000000"},
        {"2.5 to a whole number", Extended(5 * (kTopBit >> 2), -62), 0, "2"},
        {"3.5 to a whole number", Extended(7 * (kTopBit >> 2), -62), 0, "4"},
        {"the largest count and a quarter",
         Extended((std::uint64_t{4294967295} << 32) | (1u << 30), -32), 6, "4294967295.250000"},
        {"far below the last decimal", Extended(kTopBit, -200), 6, "0.000000"},
        {"a negative value", Extended(kTopBit, -65, true), 6, "-0.250000"},
        {"a negative value that rounds to zero", Extended(kTopBit, -90, true), 6, "0.000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecimalText(c.value, c.decimals), c.text) << c.what;
    }
}

TEST(TargetFigures, TheErrorIsInThousandthsOfAPpmAndNoneForAZeroTarget) {
    // 99999.69 in the extended format, as a run forms it.
    const TBandTarget target{.exact = ToExtended(99999.69), .count = 100000};
    // The count is 0.31 above the target, and 0.31 / 99999.69 is about 3.1 millionths, so 3100
    // thousandths of a ppm; a count above its target gives a positive error.
    EXPECT_EQ(ErrorMilliPpm(target), 3100);
    EXPECT_DOUBLE_EQ(ExactFigure(target), 99999.69);
    // The error is relative to the exact target, so a target of zero has none.
    EXPECT_EQ(ErrorMilliPpm({.exact = {}, .count = 0}), std::nullopt);
    // Below a half the count is 0, a whole target too small.
    EXPECT_EQ(ErrorMilliPpm({.exact = ToExtended(0.25), .count = 0}), -1000000000);
}

// The -5 case has a whole part of 0, which cannot carry the sign, so the minus must come from the
// value itself.
TEST(TargetFigures, SignedMilliTextHasThreeDecimalsAndASignUnlessZero) {
    const struct {
        std::int64_t milli;
        const char* text;
    } cases[] = {
        {3100, "+3.100"},
        {-2000, "-2.000"},
        {0, "0.000"},
        {-5, "-0.005"},
        {1000000000, "+1000000.000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SignedMilliText(c.milli), c.text) << c.milli;
    }
}

} // namespace
} // namespace cadrimo
