#pragma once

#include <filesystem>
#include <string>

namespace cadrimo {

// The message of an include-file error for errno value `error`.
std::string FileErrorText(int error);

// Throws the TCalcError of errno value `error` for the include file `file`.
[[noreturn]] void ThrowFileError(int error, const std::filesystem::path& file);

} // namespace cadrimo
