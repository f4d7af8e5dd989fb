#include "calc/target_figures.h"

#include <cmath>
#include <fast_float/fast_float.h>

namespace cadrimo {

namespace {

// A GNU extension that g++ and clang (the WebAssembly compiler too) both have.
__extension__ typedef unsigned __int128 u128;

// m x 2^exponent rounded to a whole number, halves to even.
u128 RoundedShift(u128 m, int exponent) {
    if (exponent >= 0) {
        return m << exponent;
    }
    const int shift = -exponent;
    if (shift >= 128) {
        return 0; // below a half
    }
    const u128 whole = m >> shift;
    const u128 rest = m - (whole << shift);
    const u128 half = u128{1} << (shift - 1);
    return rest > half || (rest == half && (whole & 1) != 0) ? whole + 1 : whole;
}

std::string Digits(u128 value) {
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    return digits;
}

// `digits` of units of 10^-decimals with the point in its place.
std::string WithPoint(const std::string& digits, int decimals) {
    std::string padded = digits;
    if (padded.size() <= static_cast<std::size_t>(decimals)) {
        padded.insert(0, static_cast<std::size_t>(decimals) + 1 - padded.size(), '0');
    }
    if (decimals > 0) {
        padded.insert(padded.size() - static_cast<std::size_t>(decimals), 1, '.');
    }
    return padded;
}

} // namespace

std::string DecimalText(const TExtended& value, int decimals) {
    u128 power = 1;
    for (int i = 0; i < decimals; ++i) {
        power *= 10;
    }
    // The mantissa times 10^9 stays below 2^94, so the product is exact.
    const u128 scaled = RoundedShift(u128{value.mantissa} * power, value.exponent);
    const std::string sign = value.negative && scaled != 0 ? "-" : "";
    return sign + WithPoint(Digits(scaled), decimals);
}

double ExactFigure(const TBandTarget& target) {
    const std::string text = DecimalText(target.exact, kExactDecimals);
    double value = 0;
    fast_float::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::optional<std::int64_t> ErrorMilliPpm(const TBandTarget& target) {
    if (target.exact.mantissa == 0) {
        return std::nullopt;
    }
    // The exact target to 53 bits; the count is within a half of it, so the difference is exact
    // and the quotient off by a few units of 1e-16 only. Plain double arithmetic, the same on
    // every platform.
    const double magnitude =
        std::ldexp(static_cast<double>(target.exact.mantissa), target.exact.exponent);
    const double exact = target.exact.negative ? -magnitude : magnitude;
    const double ppm = (static_cast<double>(target.count) - exact) / exact * 1e6;
    return std::llround(ppm * 1000);
}

std::string SignedMilliText(std::int64_t milli) {
    const std::uint64_t magnitude =
        milli < 0 ? 0 - static_cast<std::uint64_t>(milli) : static_cast<std::uint64_t>(milli);
    const std::string sign = milli > 0 ? "+" : milli < 0 ? "-" : "";
    return sign + WithPoint(Digits(magnitude), kPpmDecimals);
}

} // namespace cadrimo
