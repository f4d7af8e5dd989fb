#include "output/include_folder.h"

#include "calc/calc_error.h"
#include "output/include_files.h"
#include "output/leftovers.h"
#include "output/text_file.h"

#include <sys/stat.h>
#include <utility>

namespace cadrimo {

namespace {

bool SameFolder(int a, int b) {
    struct stat first {};
    struct stat second {};
    return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

} // namespace

TIncludeFolder::TIncludeFolder(std::filesystem::path dir, TWrittenHook written, TFolderWait wait)
    : dir_(std::move(dir)), written_(std::move(written)), wait_(std::move(wait)) {}

std::filesystem::path TIncludeFolder::PathOf(std::string_view name) const {
    return dir_.empty() ? std::filesystem::path(name) : dir_ / name;
}

std::filesystem::path TIncludeFolder::Name() const {
    return dir_.empty() ? std::filesystem::path(".") : dir_;
}

void TIncludeFolder::Lock() {
    if (lock_.Held() || !lock_.Open(dir_)) {
        return;
    }
    if (lock_.TryLock() == TDirectoryLock::TTry::Busy) {
        TFolderLockAttempt attempt(lock_);
        bool goOn = true;
        if (wait_) {
            goOn = wait_(Name(), attempt);
        } else {
            attempt.LockWaiting();
        }
        if (!goOn) {
            lock_.Release();
            throw TCalcError(kFolderBusy, Name().string());
        }
    }
    // What a killed run left is removed only under the lock, where no other run can be
    // writing it.
    if (lock_.Held()) {
        ClearLeftoversOnce(lock_, {kIncludeFileNames.begin(), kIncludeFileNames.end()});
    }
}

void TIncludeFolder::ClearLeftoversOnce(const TDirectoryLock& locked,
                                        const std::vector<std::string>& names) {
    struct stat folder {};
    if (::fstat(locked.Fd(), &folder) != 0 ||
        !cleared_.emplace(folder.st_dev, folder.st_ino, names.front()).second) {
        return;
    }
    RemoveOwnLeftovers(locked.Fd(), names);
}

void TIncludeFolder::Write(std::string_view name, const std::vector<std::string>& lines) {
    Lock();
    const std::filesystem::path file = PathOf(name);
    // A link may lead into another folder (or to another name): the replacement is written
    // there, under that folder's lock if it can be had at once, which also clears a killed
    // run's leftovers of that file there.
    const TFileAt target = FollowLinks(file);
    TDirectoryLock other;
    if (lock_.Fd() < 0 || !SameFolder(lock_.Fd(), target.folder.get())) {
        if (other.OpenAt(target.folder.get()) && other.TryLock() == TDirectoryLock::TTry::Taken) {
            ClearLeftoversOnce(other, {target.name});
        }
    } else if (lock_.Held() && target.name != name) {
        ClearLeftoversOnce(lock_, {target.name}); // a link to another name in this folder
    }
    WriteTextFile(file, target, lines);
    if (written_) {
        written_(file);
    }
}

} // namespace cadrimo
