#pragma once

#include <string>
#include <string_view>

namespace cadrimo {

// `text` as a terminal line may show it: its control characters escaped (a line feed, carriage
// return and tab as \n, \r and \t, the other C0 controls and DEL as \xHH), and so the C1
// controls (U+0080 to U+009F as \u009B, a raw byte 0x80 to 0x9F that is no part of a UTF-8
// character as \x9b) and the bidirectional embeddings, overrides and isolates (U+202A to
// U+202E, U+2066 to U+2069, as \u202E), so that a message that quotes a value stays one line
// and its text reads as it stands. Any other byte is kept as it is.
std::string OneLine(std::string_view text);

// The same for a file or folder name, with each backslash doubled too, so that an escaped name
// reads as no other name. A backslash that separates folders (on Windows) stays single.
std::string OneLineName(std::string_view name);

} // namespace cadrimo
