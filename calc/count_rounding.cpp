#include "calc/count_rounding.h"

#include "calc/calc_error.h"

namespace cadrimo {

namespace {

constexpr std::uint64_t kTwoTo63 = std::uint64_t{1} << 63;

// The magnitude m * 2^e (e < 0, so below 2^63) rounded to a whole number, halves to even.
std::uint64_t RoundedMagnitude(std::uint64_t mantissa, int exponent) {
    if (exponent < -64) {
        return 0; // below 2^-1
    }
    const int shift = -exponent;
    const std::uint64_t whole = shift == 64 ? 0 : mantissa >> shift;
    const std::uint64_t rest =
        shift == 64 ? mantissa : mantissa & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (whole & 1) != 0)) {
        return whole + 1;
    }
    return whole;
}

} // namespace

std::uint32_t RoundToCount(const TExtended& value) {
    if (!value.finite) {
        throw TCalcError(kInvalidFloatingPointOperation);
    }
    if (value.mantissa == 0) {
        return 0;
    }
    // The mantissa's top bit is set, so a non-negative exponent means a magnitude of 2^63 or
    // more: outside the signed 64-bit range, except -2^63 itself.
    if (value.exponent >= 0) {
        if (value.negative && value.mantissa == kTwoTo63 && value.exponent == 0) {
            throw TCalcError(kRangeCheckError);
        }
        throw TCalcError(kInvalidFloatingPointOperation);
    }
    const std::uint64_t rounded = RoundedMagnitude(value.mantissa, value.exponent);
    if (value.negative) {
        // Down to -2^63 the rounded value is a signed 64-bit number, just not a count.
        if (rounded != 0) {
            throw TCalcError(kRangeCheckError);
        }
        return 0;
    }
    // 2^63 - 0.5 rounds to the even 2^63, one past the signed 64-bit range.
    if (rounded >= kTwoTo63) {
        throw TCalcError(kInvalidFloatingPointOperation);
    }
    if (rounded > 4294967295u) {
        throw TCalcError(kRangeCheckError);
    }
    return static_cast<std::uint32_t>(rounded);
}

TExtended ExactTarget(std::int32_t multiplier, double xtal, double ratio) {
    const TExtended product =
        ExtendedProduct(ToExtended(std::int64_t{multiplier}), ToExtended(xtal));
    return ExtendedProduct(product, ToExtended(ratio));
}

std::uint32_t TargetCount(std::int32_t multiplier, double xtal, double ratio) {
    return RoundToCount(ExactTarget(multiplier, xtal, ratio));
}

} // namespace cadrimo
