#pragma once

#include <filesystem>
#include <string>

namespace cadrimo {

struct TFileAt;

// How a write or a comparison opens an include file that is there already.
enum class TFileAccess {
    Read,
    Write, // for writing, and for reading too where the user may
};

enum class TComparison { Missing, Same, Differs };

// Whether the include file `path` leads to, at `target`, holds `content`: its size first, then
// no more bytes than `content` has and one. Throws TCalcError naming `path` where a write would
// refuse the file's kind (as OpenExistingFile does) or it cannot be read.
TComparison CompareExistingFile(const std::filesystem::path& path, const TFileAt& target,
                                const std::string& content);

} // namespace cadrimo
