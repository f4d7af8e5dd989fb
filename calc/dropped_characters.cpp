/*
 * Turns the raw text of a number field into a warning clause about the characters that do not
 * count as part of the number. The text is trimmed, scanned once into a set of flags and a point
 * count, and the flags are then joined into one sentence. Nothing is converted here, so the
 * wording has to stay in step with ReadNumberField.
 */
#include "calc/dropped_characters.h"

#include <cstddef>
#include <vector>

namespace cadrimo {

namespace {

// Kinds of character are only noted as present, but points are counted, because a single one is
// normal and only a second changes the reading.
struct TDropped {
    bool letters = false;
    bool sign = false;
    bool exponent = false;
    bool blanks = false;
    bool others = false;
    int points = 0;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSign(char c) {
    return c == '+' || c == '-';
}

// Blanks and control characters, as the predivider's check trims them.
bool IsBlank(char c) {
    // Without the cast, bytes of 0x80 and above would be negative where char is signed and would
    // pass as blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The length of an exponent ("e5", "E-3") that starts at `i` right after the mantissa, 0 where
// none does.
std::size_t ExponentAt(std::string_view text, std::size_t i) {
    // The test for i == 0 comes first because text[i - 1] is read below.
    if (i == 0 || (text[i] != 'e' && text[i] != 'E')) {
        return 0;
    }
    const char before = text[i - 1];
    if (!IsDigit(before) && before != '.' && before != ',') {
        return 0;
    }
    std::size_t end = i + 1;
    if (end < text.size() && IsSign(text[end])) {
        ++end;
    }
    // An exponent needs a digit, so the "e+" of "5e+" is reported as a letter and a sign instead.
    if (end == text.size() || !IsDigit(text[end])) {
        return 0;
    }
    while (end < text.size() && IsDigit(text[end])) {
        ++end;
    }
    return end - i;
}

TDropped Classify(std::string_view text) {
    TDropped dropped;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Tested before the single characters, or "1e-3" would report a letter and a sign; here
        // the length 3 moves i from 1 past the end.
        if (const std::size_t exponent = ExponentAt(text, i); exponent > 0) {
            dropped.exponent = true;
            i += exponent;
            continue;
        }
        if (c == '.' || c == ',') {
            ++dropped.points;
        } else if (IsSign(c)) {
            dropped.sign = true;
        } else if (IsLetter(c)) {
            dropped.letters = true;
        } else if (IsBlank(c)) {
            dropped.blanks = true;
        } else if (!IsDigit(c)) {
            dropped.others = true;
        }
        ++i;
    }
    return dropped;
}

// "the A", "the A and the B are", "the A, the B and the C are": `singular` only for one part
// that names one thing.
std::string LeftOut(const std::vector<std::string_view>& parts, bool singular) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            text += i + 1 == parts.size() ? " and " : ", ";
        }
        text += "the ";
        text += parts[i];
    }
    return text + (singular ? " is left out" : " are left out");
}

} // namespace

std::string DroppedCharacters(std::string_view text) {
    const std::string_view number = Trimmed(text);
    if (number.empty()) {
        return "the field is empty";
    }
    const TDropped dropped = Classify(number);
    std::vector<std::string_view> parts;
    bool plural = false;
    const auto add = [&](bool present, std::string_view part, bool many) {
        if (present) {
            parts.push_back(part);
            plural = plural || many;
        }
    };
    // The order of these calls is the order in the sentence: "5 MHz" gives "the letters and the
    // blanks inside the number are left out".
    add(dropped.letters, "letters", true);
    add(dropped.sign, "sign", false);
    add(dropped.exponent, "exponent", false);
    add(dropped.blanks, "blanks inside the number", true);
    add(dropped.others, "other characters", true);
    std::string reason;
    if (!parts.empty()) {
        reason = LeftOut(parts, parts.size() == 1 && !plural);
    }
    if (dropped.points > 1) {
        // Joins both clauses, as for "-1.2.3"; with no parts the point clause stands alone.
        reason += reason.empty() ? "" : "; ";
        reason += "the number ends at the second point, and the first is left out";
    }
    return reason;
}

} // namespace cadrimo
