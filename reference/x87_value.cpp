/*
 * Splits a long double into sign, 64-bit mantissa and binary exponent, where long double has that
 * mantissa.
 */
#include "reference/x87_value.h"

#include <cmath>

namespace cadrimo {

#if LDBL_MANT_DIG == 64
TExtended FromX87(long double value) {
    TExtended x;
    x.negative = std::signbit(value);
    if (!std::isfinite(value)) {
        x.finite = false;
        return x;
    }
    if (value == 0) {
        return x;
    }
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(value), &exponent); // in [0.5, 1)
    // The scaled fraction lies in [2^63, 2^64), so the cast is exact with the top bit set: 1.0
    // gives mantissa 2^63 and exponent -63.
    x.mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    x.exponent = exponent - 64;
    return x;
}
#endif

} // namespace cadrimo
