#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace cadrimo {

// Creates or replaces `path` with `lines`, each ended by carriage return and line feed.
// Throws TCalcError with "File access denied" for permission faults, otherwise with the
// system's own text of the error; a failure to close counts like a failure to write.
void WriteTextFile(const std::filesystem::path& path, const std::vector<std::string>& lines);

// The message of an include-file error for errno value `error`.
std::string FileErrorText(int error);

} // namespace cadrimo
