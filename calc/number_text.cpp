#include "calc/number_text.h"

#include "calc/calc_error.h"
#include "calc/character_count.h"

#include <charconv>
#include <cstddef>
#include <fast_float/fast_float.h>

namespace cadrimo {

namespace {

constexpr std::size_t kMaxFieldLength = 255;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Blanks and control characters: everything up to and including the space.
bool IsTrimmed(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

double DecimalToDouble(std::string_view digits) {
    double value = 0;
    // Only digits with at most one inner point arrive here, and at most 255 of them, so the
    // value always fits a double; fast_float rounds correctly and ignores the locale.
    fast_float::from_chars(digits.data(), digits.data() + digits.size(), value,
                           fast_float::chars_format::fixed);
    return value;
}

} // namespace

std::string CleanNumberText(std::string_view text) {
    if (CharacterCount(text) > kMaxFieldLength) {
        throw TCalcError(kRangeCheckError);
    }
    std::string cleaned;
    for (char c : text) {
        if (IsDigit(c) || c == '.') {
            cleaned += c;
        } else if (c == ',') {
            cleaned += '.';
        }
    }
    if (cleaned.empty()) {
        return " ";
    }
    if (cleaned.front() == '.') {
        cleaned.insert(cleaned.begin(), '0');
    }
    return cleaned;
}

double ReadNumberField(std::string_view text) {
    const std::string cleaned = CleanNumberText(text);
    if (cleaned == " ") {
        return 0;
    }
    const std::size_t first = cleaned.find('.');
    if (first == std::string::npos) {
        return DecimalToDouble(cleaned);
    }
    const std::size_t second = cleaned.find('.', first + 1);
    if (second == std::string::npos) {
        // "5." reads 5: a trailing point ends the number.
        const std::string_view number(cleaned.data(),
                                      first + 1 == cleaned.size() ? first : cleaned.size());
        return DecimalToDouble(number);
    }
    // A second point ends the conversion; the digits read so far form a whole number.
    std::string digits = cleaned.substr(0, first);
    digits += cleaned.substr(first + 1, second - first - 1);
    return DecimalToDouble(digits);
}

bool IsValidPredivider(std::string_view text, char decimalSeparator) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsTrimmed(text[begin])) {
        ++begin;
    }
    while (end > begin && IsTrimmed(text[end - 1])) {
        --end;
    }
    if (begin == end) {
        return false;
    }
    int separators = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if (c == decimalSeparator) {
            ++separators;
        } else if (!IsDigit(c)) {
            return false;
        }
    }
    return separators <= 1;
}

std::int32_t ConvertPredivider(const std::string& text) {
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    std::int32_t value = 0;
    const char* first = text.data() + pos;
    const char* last = text.data() + text.size();
    // Digits only: from_chars would also take a sign, which the field never allows here.
    if (first == last || !IsDigit(*first)) {
        throw TCalcError(NotValidIntegerText(text));
    }
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last) {
        throw TCalcError(NotValidIntegerText(text));
    }
    return value;
}

} // namespace cadrimo
