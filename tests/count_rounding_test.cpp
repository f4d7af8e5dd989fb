/*
 * Pins down how RoundToCount turns an extended value into an unsigned 32-bit count, and which of
 * two error texts it throws when it cannot. FromX87 carries each long double literal into the type
 * RoundToCount takes. The tests are built only where long double has a 64-bit mantissa, because a
 * value such as 2^63 - 0.5 has no exact form in a plain double.
 */
#include "calc/calc_error.h"
#include "calc/count_rounding.h"
#include "reference/x87_value.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace cadrimo {
namespace {

#if LDBL_MANT_DIG == 64
TEST(RoundToCount, HalvesRoundToEven) {
    EXPECT_EQ(RoundToCount(FromX87(0.5L)), 0u);
    EXPECT_EQ(RoundToCount(FromX87(1.5L)), 2u);
    EXPECT_EQ(RoundToCount(FromX87(2.5L)), 2u);
    EXPECT_EQ(RoundToCount(FromX87(3.5L)), 4u);
    EXPECT_EQ(RoundToCount(FromX87(250000.4999L)), 250000u);
    // Small negatives pass because the range is checked after rounding: -0.4 and -0.5 both become
    // 0, while -0.6 becomes -1 and is refused.
    EXPECT_EQ(RoundToCount(FromX87(-0.4L)), 0u);
    EXPECT_EQ(RoundToCount(FromX87(-0.5L)), 0u);
    EXPECT_EQ(RoundToCount(FromX87(0.0L)), 0u);
    EXPECT_EQ(RoundToCount(FromX87(1e-300L)), 0u);
    EXPECT_EQ(RoundToCount(FromX87(4294967295.4L)), 4294967295u);
}

std::string ErrorOf(long double value) {
    try {
        // The count is dropped, since only the exception matters here.
        RoundToCount(FromX87(value));
    } catch (const TCalcError& e) {
        return e.what();
    }
    // Matches neither error text, so a value wrongly accepted fails the comparison.
    return "no error";
}

TEST(RoundToCount, RefusesCountsOutsideTheUnsigned32BitRange) {
    EXPECT_EQ(ErrorOf(4294967295.5L), "Range check error"); // rounds up to 2^32
    EXPECT_EQ(ErrorOf(4294967296.0L), "Range check error");
    EXPECT_EQ(ErrorOf(-0.6L), "Range check error");
    EXPECT_EQ(ErrorOf(4611686018427387904.0L), "Range check error"); // 2^62
    EXPECT_EQ(ErrorOf(9223372036854775807.0L), "Range check error"); // 2^63 - 1
    // 2^63 - 0.5 rounds to the even 2^63, one past the signed 64-bit range.
    EXPECT_EQ(ErrorOf(9223372036854775807.5L), "Invalid floating point operation");
    EXPECT_EQ(ErrorOf(9223372036854775808.0L), "Invalid floating point operation"); // 2^63
    EXPECT_EQ(ErrorOf(-9223372036854775808.0L), "Range check error");               // -2^63
    EXPECT_EQ(ErrorOf(-9223372036854775809.0L), "Invalid floating point operation");
    EXPECT_EQ(ErrorOf(1e300L), "Invalid floating point operation");
    EXPECT_EQ(ErrorOf(-1e300L), "Invalid floating point operation");
    EXPECT_EQ(ErrorOf(__builtin_infl()), "Invalid floating point operation");
    EXPECT_EQ(ErrorOf(__builtin_nanl("")), "Invalid floating point operation");
}
#endif

} // namespace
} // namespace cadrimo
