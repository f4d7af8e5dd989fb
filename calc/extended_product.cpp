#include "calc/extended_product.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace cadrimo {

namespace {

// A GNU extension that g++ and clang (the WebAssembly compiler too) both have.
__extension__ typedef unsigned __int128 u128;

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

TExtended Normalized(bool negative, std::uint64_t magnitude, int exponent) {
    TExtended x;
    x.negative = negative;
    if (magnitude == 0) {
        return x;
    }
    const int shift = std::countl_zero(magnitude);
    x.mantissa = magnitude << shift;
    x.exponent = exponent - shift;
    return x;
}

} // namespace

TExtended ToExtended(double value) {
    std::uint64_t bits = 0; // std::bit_cast is missing from the WebAssembly build's library
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7FF) {
        TExtended x;
        x.negative = negative;
        x.finite = false;
        return x;
    }
    if (biased == 0) { // zero or subnormal
        return Normalized(negative, fraction, -1074);
    }
    return Normalized(negative, fraction | (std::uint64_t{1} << 52), biased - 1075);
}

TExtended ToExtended(std::int64_t value) {
    const bool negative = value < 0;
    // Two's complement: the magnitude of INT64_MIN is 2^63, which the unsigned negation gives.
    const std::uint64_t magnitude =
        negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    return Normalized(negative, magnitude, 0);
}

TExtended ExtendedProduct(const TExtended& a, const TExtended& b) {
    TExtended x;
    x.negative = a.negative != b.negative;
    if (!a.finite || !b.finite) {
        x.finite = false;
        return x;
    }
    if (a.mantissa == 0 || b.mantissa == 0) {
        return x;
    }
    u128 product = static_cast<u128>(a.mantissa) * b.mantissa;
    int exponent = a.exponent + b.exponent + 64;
    // Both factors have their top bit set, so the product's top bit is bit 127 or bit 126.
    if ((product >> 127) == 0) {
        product <<= 1;
        --exponent;
    }
    std::uint64_t mantissa = static_cast<std::uint64_t>(product >> 64);
    const auto rest = static_cast<std::uint64_t>(product);
    if (rest > kTopBit || (rest == kTopBit && (mantissa & 1) != 0)) {
        ++mantissa;
        if (mantissa == 0) { // carried out of the top bit
            mantissa = kTopBit;
            ++exponent;
        }
    }
    x.mantissa = mantissa;
    x.exponent = exponent;
    return x;
}

} // namespace cadrimo
