#pragma once

#include <string>
#include <vector>

namespace cadrimo {

// The bytes of a file of `lines`: each line ended by carriage return and line feed.
std::string CrLfText(const std::vector<std::string>& lines);

} // namespace cadrimo
