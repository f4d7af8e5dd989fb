/*
 * Makes random temporary names for a file, recognises such names again, and deletes the matching
 * files from a folder. Making and recognising share one stem cut, mark, suffix length and
 * character set, so a change to one side alone would leave old temporaries unfound. Cleanup is
 * best effort: a folder that cannot be read or a file that cannot be removed raises no error.
 */
#include "output/leftovers.h"

#include <algorithm>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace cadrimo {

namespace {

constexpr std::string_view kTemporaryMark = ".cadrimo-";
constexpr std::string_view kTemporaryChars = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTemporarySuffix = 6;
// The longest part of a file's own name a temporary name keeps.
constexpr std::size_t kLongestStem = NAME_MAX - 1 - kTemporaryMark.size() - kTemporarySuffix;

// With a NAME_MAX of 255 the stem keeps at most 239 bytes: 1 + 239 + 9 + 6 = 255. Longer names
// that agree in those bytes share their temporaries' pattern.
std::string_view StemOf(std::string_view name) {
    return name.substr(0, std::min(name.size(), kLongestStem));
}

bool IsOwnLeftover(int folder, const char* name) {
    struct stat st {};
    return ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           st.st_nlink == 1 && st.st_uid == ::geteuid();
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
    // The length test comes first, so front() and substr() stay in range for short candidates. For
    // "a.inc" the prefix is 1 + 5 + 9 = 15 and the whole name 21.
    if (candidate.size() != prefix + kTemporarySuffix || candidate.front() != '.' ||
        candidate.substr(1, stem.size()) != stem ||
        candidate.substr(1 + stem.size(), kTemporaryMark.size()) != kTemporaryMark) {
        return false;
    }
    return candidate.substr(prefix).find_first_not_of(kTemporaryChars) == std::string_view::npos;
}

void RemoveOwnLeftovers(int folder, const std::vector<std::string>& names) {
    // closedir() closes the descriptor given to fdopendir(), so the caller's own is not handed
    // over.
    const int reading = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (reading < 0) {
        return;
    }
    DIR* entries = ::fdopendir(reading);
    if (entries == nullptr) {
        ::close(reading);
        return;
    }
    // Names are copied because readdir() may overwrite its entry, and deleting waits until the
    // listing is finished.
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view candidate = entry->d_name;
        if (std::any_of(names.begin(), names.end(), [&](const std::string& name) {
                return IsTemporaryNameOf(candidate, name);
            })) {
            leftovers.emplace_back(candidate);
        }
    }
    ::closedir(entries);
    for (const std::string& name : leftovers) {
        if (IsOwnLeftover(folder, name.c_str())) {
            ::unlinkat(folder, name.c_str(), 0);
        }
    }
}

} // namespace cadrimo
