#include "output/fixed_text.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cadrimo {

namespace {

constexpr std::uint32_t kLimb = 1000000000; // nine decimal digits per limb

// A whole number of any size, least significant limb first.
using TDecimal = std::vector<std::uint32_t>;

void MultiplyAdd(TDecimal& n, std::uint32_t factor, std::uint32_t add) {
    std::uint64_t carry = add;
    for (std::uint32_t& limb : n) {
        const std::uint64_t v = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(v % kLimb);
        carry = v / kLimb;
    }
    for (; carry != 0; carry /= kLimb) {
        n.push_back(static_cast<std::uint32_t>(carry % kLimb));
    }
}

// Halves n; gives the bit that drops out.
bool Halve(TDecimal& n) {
    std::uint64_t rest = 0;
    for (auto it = n.rbegin(); it != n.rend(); ++it) {
        const std::uint64_t v = rest * kLimb + *it;
        *it = static_cast<std::uint32_t>(v / 2);
        rest = v % 2;
    }
    while (!n.empty() && n.back() == 0) {
        n.pop_back();
    }
    return rest != 0;
}

std::string Digits(const TDecimal& n) {
    if (n.empty()) {
        return "0";
    }
    std::string text = std::to_string(n.back());
    for (auto it = n.rbegin() + 1; it != n.rend(); ++it) {
        const std::string limb = std::to_string(*it);
        text += std::string(9 - limb.size(), '0') + limb;
    }
    return text;
}

} // namespace

std::string FixedSixDecimals(const TExtended& value) {
    const std::string sign = value.negative ? "-" : "";
    if (!value.finite) {
        return sign + "inf";
    }
    // millionths = mantissa * 10^6 * 2^exponent, rounded to a whole number.
    TDecimal millionths;
    for (std::uint64_t m = value.mantissa; m != 0; m /= kLimb) {
        millionths.push_back(static_cast<std::uint32_t>(m % kLimb));
    }
    MultiplyAdd(millionths, 1000000, 0);
    for (int e = 0; e < value.exponent; ++e) {
        MultiplyAdd(millionths, 2, 0);
    }
    // The first bit shifted out decides, the later ones only break a tie.
    bool half = false;
    bool below = false;
    for (int e = value.exponent; e < 0; ++e) {
        below = below || half;
        if (millionths.empty()) {
            half = false; // only zeros from here on
            break;
        }
        half = Halve(millionths);
    }
    const bool odd = !millionths.empty() && millionths.front() % 2 != 0;
    if (half && (below || odd)) {
        MultiplyAdd(millionths, 1, 1);
    }
    std::string digits = Digits(millionths);
    if (digits.size() < 7) {
        digits.insert(0, 7 - digits.size(), '0');
    }
    return sign + digits.substr(0, digits.size() - 6) + "." + digits.substr(digits.size() - 6);
}

} // namespace cadrimo
