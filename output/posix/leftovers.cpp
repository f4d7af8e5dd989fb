/*
 * Clears a folder of temporary files left over from writing the given names: one pass collects the
 * matching entries, a second unlinks those that are the user's own.
 */
#include "output/leftovers.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cadrimo {

namespace {

bool IsOwnLeftover(int folder, const char* name) {
    struct stat st {};
    // A symlink is judged itself, not its target, so it fails S_ISREG and stays.
    return ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           st.st_nlink == 1 && st.st_uid == ::geteuid();
}

} // namespace

void RemoveOwnLeftovers(int folder, const std::vector<std::string>& names) {
    // closedir closes the descriptor it reads from, so the caller's `folder` is opened anew.
    const int reading = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (reading < 0) {
        return;
    }
    DIR* entries = ::fdopendir(reading);
    if (entries == nullptr) {
        ::close(reading);
        return;
    }
    // Removal waits until the listing is done, so that unlinking cannot disturb readdir.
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
