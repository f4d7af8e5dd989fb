#include "output/temporary_names.h"

#include <algorithm>
#include <random>

namespace cadrimo {

namespace {

// The longest file name a folder takes: 255 bytes on Linux's file systems, 255 UTF-16 units on
// NTFS (the include files' names are ASCII).
constexpr std::size_t kLongestName = 255;
constexpr std::string_view kTemporaryMark = ".cadrimo-";
constexpr std::string_view kTemporaryChars = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTemporarySuffix = 6;
// The longest part of a file's own name a temporary name keeps.
constexpr std::size_t kLongestStem = kLongestName - 1 - kTemporaryMark.size() - kTemporarySuffix;

std::string_view StemOf(std::string_view name) {
    return name.substr(0, std::min(name.size(), kLongestStem));
}

} // namespace

std::string TemporaryName(std::string_view name) {
    static std::mt19937_64 random{std::random_device{}()};
    std::string temporary(1, '.');
    temporary += StemOf(name);
    temporary += kTemporaryMark;
    for (std::size_t i = 0; i < kTemporarySuffix; ++i) {
        temporary += kTemporaryChars[random() % kTemporaryChars.size()];
    }
    return temporary;
}

bool IsTemporaryNameOf(std::string_view candidate, std::string_view name) {
    const std::string_view stem = StemOf(name);
    const std::size_t prefix = 1 + stem.size() + kTemporaryMark.size();
    if (candidate.size() != prefix + kTemporarySuffix || candidate.front() != '.' ||
        candidate.substr(1, stem.size()) != stem ||
        candidate.substr(1 + stem.size(), kTemporaryMark.size()) != kTemporaryMark) {
        return false;
    }
    return candidate.substr(prefix).find_first_not_of(kTemporaryChars) == std::string_view::npos;
}

} // namespace cadrimo
