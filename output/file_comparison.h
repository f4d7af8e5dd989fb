#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace cadrimo {

struct TFileAt;

// How a write or a comparison opens an include file that is there already.
enum class TFileAccess {
    Read,
    Write,      // for writing, and for reading too where the user may
    JudgeWrite, // Write's checks without opening it for writing (see OpenExistingFile)
};

enum class TComparison { Missing, Same, Differs };

// The most of a differing file that a comparison keeps to show the difference: include files
// are a few lines, and a huge file must not cost its size in memory.
inline constexpr std::size_t kDifferingBytesKept = std::size_t{1} << 20;

// Whether the include file `path` leads to, at `target`, holds `content`: its size first, then
// no more bytes than `content` has and one. Where it differs and `differing` is given, that gets
// the file's bytes, its first kDifferingBytesKept where it is longer. Throws TCalcError naming
// `path` where a write would refuse the file's kind (as OpenExistingFile does) or it cannot be
// read.
TComparison CompareExistingFile(const std::filesystem::path& path, const TFileAt& target,
                                const std::string& content, std::string* differing = nullptr);

// Reads up to `count` bytes of an open file from its start; none where reading fails.
using TReadUpTo = std::function<std::optional<std::string>(std::size_t count)>;

// The comparison of an open file of `size` bytes, which `read` reads, with `content`, as
// CompareExistingFile makes it; none where `read` failed (its error still to be had).
std::optional<TComparison> CompareOpenFile(std::uint64_t size, const std::string& content,
                                           std::string* differing, const TReadUpTo& read);

} // namespace cadrimo
