#pragma once

#include "calc/extended_product.h"

#include <cstdint>
#include <optional>
#include <string>

namespace cadrimo {

// A band's target before and after its rounding to the whole count the search solves.
struct TBandTarget {
    TExtended exact;     // multiplier x Xtal x ratio in the extended format
    std::uint32_t count; // exact rounded to the nearest whole number, halves to even
};

// The decimals the exact target is given with, and the error's.
inline constexpr int kExactDecimals = 6;
inline constexpr int kPpmDecimals = 3;

// `value` with `decimals` decimals (0 to 9), rounded from its exact binary value, halves to even,
// so that every platform gives the same text; a point, never the locale's separator. For a
// magnitude below 2^64, as every value a count is rounded from.
std::string DecimalText(const TExtended& value, int decimals);

// The exact target as a double: DecimalText with kExactDecimals, read back.
double ExactFigure(const TBandTarget& target);

// What the rounding adds, (count - exact) / exact x 1e6, in thousandths of a ppm rounded to the
// nearest; none when the exact target is 0.
std::optional<std::int64_t> ErrorMilliPpm(const TBandTarget& target);

// Thousandths as a decimal text with kPpmDecimals decimals, "+" before a positive one: "+3.100".
std::string SignedMilliText(std::int64_t milli);

} // namespace cadrimo
