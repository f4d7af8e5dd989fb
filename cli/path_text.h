#pragma once

#include <filesystem>
#include <string>

namespace cadrimo {

// The path the command line's UTF-8 text names. On Windows a path made from a narrow string
// reads it in the ANSI code page, which would turn "Ωμέγα" into another folder's name.
std::filesystem::path PathOfText(const std::string& utf8);

} // namespace cadrimo
