#pragma once

#include <cstdint>

namespace cadrimo {

// A number in the x87 80-bit extended format: a 64-bit mantissa with its leading bit set (or 0
// for zero) times a power of two. Every build forms the run's products through it, so that a
// machine whose long double is wider or narrower gets the bits the x87 hardware gives.
struct TExtended {
    bool negative = false;
    bool finite = true;
    std::uint64_t mantissa = 0;
    int exponent = 0; // value = mantissa * 2^exponent

    friend bool operator==(const TExtended&, const TExtended&) = default;
};

TExtended ToExtended(double value);
TExtended ToExtended(std::int64_t value);

// a * b rounded to 64 mantissa bits, halves to even, as the x87 unit does it. The exponent is
// not bounded: products of a few doubles stay far inside the 80-bit range anyway.
TExtended ExtendedProduct(const TExtended& a, const TExtended& b);

} // namespace cadrimo
