#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cadrimo {

// Keeps digits and points (a comma counts as a point), gives " " when nothing is kept and puts a
// 0 before a leading point. Texts longer than 255 characters (see CharacterCount) throw
// "Range check error".
std::string CleanNumberText(std::string_view text);

// Reads a numeric field: its cleaned text as a decimal number. Never fails on content: " " reads
// 0, and a second point ends the number, the first point then being ignored (1.2.3 reads 12).
double ReadNumberField(std::string_view text);

// Trimmed of blanks and control characters, the text is non-empty and holds only digits and at
// most one `decimalSeparator`.
bool IsValidPredivider(std::string_view text, char decimalSeparator);

// Reads the untrimmed predivider text as a signed 32-bit whole number; leading blanks are
// skipped. Anything else that is not a digit, or a value above 2147483647, throws
// "'<text>' is not a valid integer value".
std::int32_t ConvertPredivider(const std::string& text);

} // namespace cadrimo
