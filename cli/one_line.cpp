/*
 * Rewrites text so that it stays on one terminal line and cannot steer the terminal. Escaped walks
 * through the bytes: DecodeFirst tells whether a valid UTF-8 character starts there and how long
 * it is, and the result picks the function that appends it, escaped or unchanged. The two public
 * functions differ only in whether a backslash is doubled.
 */
#include "cli/one_line.h"

#include <filesystem>

namespace cadrimo {

namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr char kUpperHex[] = "0123456789ABCDEF";

struct TCodePoint {
    char32_t value = 0;
    std::size_t length = 0; // 0: the first byte starts no valid UTF-8 character
};

// The lead byte of a UTF-8 character of `length` bytes: `mark` under `markMask`, with the
// value's first bits under `valueMask`; below `least` the form is overlong.
struct TUtf8Form {
    unsigned char markMask;
    unsigned char mark;
    unsigned char valueMask;
    std::size_t length;
    char32_t least;
};
// C2 B5 matches the first form: 0xC2 & 0x1F is 2, and 2 << 6 | 0x35 gives 0xB5. C0 AF matches it
// too but gives 0x2F, which is below 0x80 and so overlong.
constexpr TUtf8Form kUtf8Forms[] = {
    {0xE0, 0xC0, 0x1F, 2, 0x80}, {0xF0, 0xE0, 0x0F, 3, 0x800}, {0xF8, 0xF0, 0x07, 4, 0x10000}};

// The character the UTF-8 bytes at the start of `text` encode.
TCodePoint DecodeFirst(std::string_view text) {
    // The text must not be empty; Escaped calls this only while bytes are left.
    const auto lead = static_cast<unsigned char>(text.front());
    if (lead < 0x80) {
        return {lead, 1};
    }
    for (const TUtf8Form& form : kUtf8Forms) {
        if ((lead & form.markMask) != form.mark) {
            continue;
        }
        // A character cut off by the end of the text is invalid. This must come before the loop,
        // which reads form.length bytes.
        if (text.size() < form.length) {
            return {};
        }
        char32_t value = lead & form.valueMask;
        for (std::size_t i = 1; i < form.length; ++i) {
            const auto next = static_cast<unsigned char>(text[i]);
            if ((next & 0xC0) != 0x80) {
                return {};
            }
            value = value << 6 | (next & 0x3F);
        }
        // Rejects overlong forms, values past the end of Unicode and the surrogates, none of which
        // are valid UTF-8.
        if (value < form.least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return {};
        }
        return {value, form.length};
    }
    return {};
}

// A character that steers a terminal or the direction of the text around it.
bool IsSteering(char32_t c) {
    return (c >= 0x80 && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void AppendByteEscape(std::string& line, unsigned char byte) {
    line += "\\x";
    line += kHex[byte >> 4];
    line += kHex[byte & 0xF];
}

// Four digits are enough because the highest character IsSteering accepts is U+2069. For U+202E
// the shifts 12, 8, 4 and 0 give 2, 0, 2 and E.
void AppendCodePointEscape(std::string& line, char32_t c) {
    line += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        line += kUpperHex[(c >> shift) & 0xF];
    }
}

void AppendAscii(std::string& line, char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
        line += c;
    } else if (c == '\n') {
        line += "\\n";
    } else if (c == '\r') {
        line += "\\r";
    } else if (c == '\t') {
        line += "\\t";
    } else {
        AppendByteEscape(line, byte);
    }
}

std::string Escaped(std::string_view text, bool doubleBackslash) {
    std::string line;
    while (!text.empty()) {
        const TCodePoint c = DecodeFirst(text);
        const auto byte = static_cast<unsigned char>(text.front());
        if (c.length == 0) {
            // An invalid byte is at least 0x80, as DecodeFirst accepts every lower one. Up to 0x9F
            // it could act as a C1 control and is escaped; above that it is kept.
            if (byte <= 0x9F) {
                AppendByteEscape(line, byte);
            } else {
                line += text.front();
            }
        } else if (c.length == 1) {
            if (c.value == '\\' && doubleBackslash) {
                // This is the extra backslash; AppendAscii then adds the character itself.
                line += '\\';
            }
            AppendAscii(line, text.front());
        } else if (IsSteering(c.value)) {
            AppendCodePointEscape(line, c.value);
        } else {
            line += text.substr(0, c.length);
        }
        // An invalid start still moves on by one byte. With its length of 0 the loop would never
        // end.
        text.remove_prefix(c.length == 0 ? 1 : c.length);
    }
    return line;
}

} // namespace

std::string OneLine(std::string_view text) {
    return Escaped(text, false);
}

std::string OneLineName(std::string_view name) {
    return Escaped(name, std::filesystem::path::preferred_separator != '\\');
}

} // namespace cadrimo
