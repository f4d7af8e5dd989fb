/*
 * Locks a directory with flock through a descriptor the object owns: opening drops any earlier
 * lock, TryLock or LockWaiting then asks for an exclusive one, and Release closes the descriptor.
 */
#include "output/directory_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace cadrimo {

namespace {

// A signal can interrupt a waiting flock, so EINTR means asking again, not failure.
int Flock(int fd, int operation) {
    int result = 0;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

} // namespace

bool TDirectoryLock::Open(const std::filesystem::path& dir) {
    Release();
    // open fails on an empty path, so that stands for the current directory.
    const std::filesystem::path folder = dir.empty() ? std::filesystem::path(".") : dir;
    // Read-only: a descriptor opened with O_PATH cannot be locked.
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd_ >= 0;
}

bool TDirectoryLock::OpenAt(int folder) {
    Release();
    fd_ = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd_ >= 0;
}

TDirectoryLock::TTry TDirectoryLock::TryLock() {
    if (fd_ < 0) {
        return TTry::Unavailable;
    }
    if (Flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        held_ = true;
        return TTry::Taken;
    }
    // Only EWOULDBLOCK means another holder; other errors mean no lock can be had here.
    return errno == EWOULDBLOCK ? TTry::Busy : TTry::Unavailable;
}

bool TDirectoryLock::LockWaiting() {
    held_ = fd_ >= 0 && Flock(fd_, LOCK_EX) == 0;
    return held_;
}

void TDirectoryLock::Release() {
    if (fd_ >= 0) {
        ::close(fd_); // closing the only descriptor drops the lock
        fd_ = -1;
    }
    held_ = false;
}

} // namespace cadrimo
