#include "output/file_comparison.h"

#include <algorithm>
#include <utility>

namespace cadrimo {

std::optional<TComparison> CompareOpenFile(std::uint64_t size, const std::string& content,
                                           std::string* differing, const TReadUpTo& read) {
    const bool sameSize = size == content.size();
    if (!sameSize && differing == nullptr) {
        return TComparison::Differs;
    }
    // Of the same size: one byte more tells a file that grew since it was looked at. Of another
    // size: the file as it is, for the diff, up to kDifferingBytesKept (no more is allocated).
    const std::size_t wanted =
        sameSize ? content.size() + 1
                 : static_cast<std::size_t>(std::min<std::uint64_t>(size + 1, kDifferingBytesKept));
    std::optional<std::string> bytes = read(wanted);
    if (!bytes) {
        return std::nullopt;
    }
    if (sameSize && *bytes == content) {
        return TComparison::Same;
    }
    if (differing != nullptr) {
        bytes->resize(std::min(bytes->size(), kDifferingBytesKept));
        *differing = std::move(*bytes);
    }
    return TComparison::Differs;
}

} // namespace cadrimo
