#pragma once

#include "calc/extended_product.h"

#include <cstdint>

namespace cadrimo {

// Rounds an extended-precision product to the nearest whole number, halves to even, as an
// unsigned 32-bit count. Beyond the signed 64-bit range: "Invalid floating point operation";
// outside 0 to 4294967295: "Range check error".
std::uint32_t RoundToCount(const TExtended& value);

// The count a band's loop must last before its rounding: (multiplier x Xtal) x ratio, each
// product rounded to the extended format.
TExtended ExactTarget(std::int32_t multiplier, double xtal, double ratio);
// That count rounded as RoundToCount does.
std::uint32_t TargetCount(std::int32_t multiplier, double xtal, double ratio);

} // namespace cadrimo
