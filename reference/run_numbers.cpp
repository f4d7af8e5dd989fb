/*
 * Turns the texts of a request into numbers and works out the multiplier, the ratio and the target
 * count from them. Expected failures leave as a TPredictedError that carries the whole message, so
 * a caller has one type to catch. The functions share no state; TargetCount is TargetValue passed
 * through Rounded. PredividerValue is stricter than PredividerPasses, so a text that passes the
 * one can still throw in the other.
 */
#include "reference/run_numbers.h"

#include "calc/calc_error.h"
#include "calc/count_rounding.h"
#include "reference/x87_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace cadrimo::reference {

namespace {

constexpr std::size_t kMaxFieldLength = 255;
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Characters of a UTF-8 text: each well-formed sequence counts one, decoded and checked against
// the code point it stands for (no overlong form, no surrogate, nothing past U+10FFFF); every
// other byte counts one by itself.
std::size_t Utf8Characters(const std::string& text) {
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The length the lead byte claims. A stray continuation byte (0x80 to 0xBF) gets 1 here,
        // and the test of `whole` below then refuses it.
        const int ones = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const std::uint32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Keeps the payload bits of the lead: E2 82 AC gives 2, then 0x82, then 0x20AC, which is
        // not below the 0x800 that three bytes need.
        std::uint32_t value = lead & (0x7Fu >> ones);
        bool whole = lead < 0x80 || (lead >= 0xC0 && lead < 0xF8 && i + ones <= text.size());
        for (int k = 1; whole && k < ones; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            whole = (next & 0xC0) == 0x80;
            value = (value << 6) | (next & 0x3Fu);
        }
        whole = whole && value >= lowest[ones] && value <= 0x10FFFF &&
                !(value >= 0xD800 && value <= 0xDFFF);
        // After a broken sequence only its first byte is passed over, so the bytes behind it are
        // judged anew: C0 80 counts two.
        i += whole ? ones : 1;
        ++count;
    }
    return count;
}

} // namespace

double ReadField(const std::string& text) {
    if (Utf8Characters(text) > kMaxFieldLength) {
        throw TPredictedError{kRangeCheckError};
    }
    std::string kept = "0"; // a leading point reads as 0.
    for (char c : text) {
        if (IsDigit(c)) {
            kept += c;
        } else if (c == '.' || c == ',') {
            kept += '.';
        }
    }
    const std::size_t first = kept.find('.');
    // "1.2.3" is "01.2.3" here and becomes "012", so it reads as 12.
    if (first != std::string::npos) {
        const std::size_t second = kept.find('.', first + 1);
        if (second != std::string::npos) {
            kept = kept.substr(0, first) + kept.substr(first + 1, second - first - 1);
        }
    }
    if (kept.back() == '.') {
        kept.pop_back();
    }
    double value = 0;
    // At most 255 digits stay below the largest double, about 1.8e308, so the value cannot
    // overflow here.
    std::from_chars(kept.data(), kept.data() + kept.size(), value, std::chars_format::fixed);
    return value;
}

bool PredividerPasses(const std::string& text, char separator) {
    // Without the cast a byte from 0x80 up could be negative and pass for a blank.
    const auto trimmed = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    const auto begin = std::find_if_not(text.begin(), text.end(), trimmed);
    const auto end = std::find_if_not(text.rbegin(), std::make_reverse_iterator(begin), trimmed);
    if (begin == end.base()) {
        return false;
    }
    int separators = 0;
    for (auto it = begin; it != end.base(); ++it) {
        if (*it == separator) {
            ++separators;
        } else if (!IsDigit(*it)) {
            return false;
        }
    }
    return separators <= 1;
}

std::int32_t PredividerValue(const std::string& text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) {
        throw TPredictedError{NotValidIntegerText(text)};
    }
    std::int64_t value = 0;
    // Only leading spaces were skipped: a tab before the digits, or a blank after them, throws
    // here though PredividerPasses trims both.
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i])) {
            throw TPredictedError{NotValidIntegerText(text)};
        }
        value = value * 10 + (text[i] - '0');
        if (value > kInt32Max) {
            throw TPredictedError{NotValidIntegerText(text)};
        }
    }
    return static_cast<std::int32_t>(value);
}

double Ratio(double expected, double observed) {
    if (observed == 0) {
        return 1;
    }
    const double ratio = expected / observed;
    if (!std::isfinite(ratio)) {
        throw TPredictedError{kFloatingPointOverflow};
    }
    return ratio;
}

std::int32_t Multiplier(const TProjectInfo& row, std::int32_t N) {
    if (row.index != kLedN && row.index != kLcdN) {
        return row.K;
    }
    // Worked out in 64 bits, so the limit can be tested: N = 85899 gives 2147475000, 85900 gives
    // 2147500000 and throws.
    const std::int64_t product = std::int64_t{N} * 25000;
    if (product > kInt32Max) {
        throw TPredictedError{kIntegerOverflow};
    }
    return static_cast<std::int32_t>(product);
}

std::uint32_t Rounded(long double value) {
    try {
        return RoundToCount(FromX87(value));
    } catch (const TCalcError& e) {
        throw TPredictedError{e.Text()};
    }
}

long double TargetValue(std::int32_t multiplier, double xtal, double ratio) {
    return static_cast<long double>(multiplier) * static_cast<long double>(xtal) *
           static_cast<long double>(ratio);
}

std::uint32_t TargetCount(std::int32_t multiplier, double xtal, double ratio) {
    return Rounded(TargetValue(multiplier, xtal, ratio));
}

long double RoundingPpm(std::uint32_t count, long double exact) {
    // `exact` must not be zero. A count of 1000001 for an exact 1000000 gives 1.
    return (static_cast<long double>(count) - exact) / exact * 1e6L;
}

} // namespace cadrimo::reference
