#pragma once

#include <string>
#include <string_view>

namespace cadrimo {

// `text` with its control characters escaped (a line feed as \n, others as \xHH), so that a
// message that quotes a file or folder name stays one line.
std::string OneLine(std::string_view text);

} // namespace cadrimo
