#include "output/include_folder.h"

#include "output/include_files.h"
#include "output/text_file.h"

#include <utility>

namespace cadrimo {

TIncludeFolder::TIncludeFolder(std::filesystem::path dir, TWrittenHook written)
    : dir_(std::move(dir)), written_(std::move(written)) {}

std::filesystem::path TIncludeFolder::PathOf(std::string_view name) const {
    return dir_.empty() ? std::filesystem::path(name) : dir_ / name;
}

void TIncludeFolder::LockFolder() {
    // Locked or not (see TDirectoryLock), a run goes on; what a killed run left is removed
    // only under the lock, where no other run can be writing it.
    if (lock_.Acquire(dir_)) {
        for (const char* name : kIncludeFileNames) {
            RemoveStaleTemporaries(dir_, name);
        }
    }
}

void TIncludeFolder::Write(std::string_view name, const std::vector<std::string>& lines) {
    if (!lock_.Held()) {
        LockFolder();
    }
    const std::filesystem::path file = PathOf(name);
    // A link may lead into another folder (or to another name): the replacement is written
    // there. Clear a killed run's leftovers of that file too, where it is safe.
    const std::filesystem::path target = ResolveLinks(file);
    TDirectoryLock other; // held while the file there is replaced
    if (target != file) {
        const std::filesystem::path targetDir = DirectoryOf(target);
        if (lock_.Covers(targetDir) || other.TryAcquire(targetDir)) {
            RemoveStaleTemporaries(targetDir, target.filename().native());
        }
    }
    WriteTextFile(file, target, lines);
    if (written_) {
        written_(file);
    }
}

} // namespace cadrimo
