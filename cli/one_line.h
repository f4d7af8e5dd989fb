#pragma once

#include <string>
#include <string_view>

namespace cadrimo {

// `text` with its control characters escaped (a line feed, carriage return and tab as \n, \r and
// \t, the others and DEL as \xHH), so that a message that quotes a file or folder name stays one
// line.
std::string OneLine(std::string_view text);

} // namespace cadrimo
