#include "calc/count_rounding.h"

#include "calc/calc_error.h"

#include <cfenv>
#include <cmath>

namespace cadrimo {

std::uint32_t RoundToCount(long double value) {
    // 2^63 is exact in long double; every value below it rounds within the signed 64-bit range
    // except the last half step, which the check after rounding catches.
    constexpr long double kInt64Limit = 9223372036854775808.0L;
    if (!(value > -kInt64Limit - 1.0L && value < kInt64Limit)) {
        throw TCalcError(kInvalidFloatingPointOperation);
    }
    // Round to nearest, ties to even, whatever mode a caller may have left behind.
    const int savedMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double rounded = std::nearbyint(value);
    std::fesetround(savedMode);
    if (!(rounded >= -kInt64Limit && rounded < kInt64Limit)) {
        throw TCalcError(kInvalidFloatingPointOperation);
    }
    if (rounded < 0.0L || rounded > 4294967295.0L) {
        throw TCalcError(kRangeCheckError);
    }
    return static_cast<std::uint32_t>(rounded);
}

} // namespace cadrimo
