#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace cadrimo {

struct TFileAt;

// The bytes of the include file `path` leads to, at `target` (FollowLinks(path)), read as they
// are; nothing when there is no such file. Throws TCalcError naming `path` where a write would
// refuse the file ("Not a regular file", a folder) or it cannot be read ("File access denied",
// the system's own text).
std::optional<std::string> ReadExistingFile(const std::filesystem::path& path,
                                            const TFileAt& target);

} // namespace cadrimo
