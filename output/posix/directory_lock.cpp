/*
 * Locks a folder through flock on a descriptor of its own: OpenAt opens it and fixes the kind,
 * TryLock or LockWaiting then takes the lock, and Release gives it up.
 */
#include "output/directory_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace cadrimo {

namespace {

int Flock(int fd, int operation) {
    int result = 0;
    // A signal can interrupt a waiting flock; retrying keeps LockWaiting from reporting that as a
    // failure.
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

int OperationOf(TLockKind kind) {
    return kind == TLockKind::Shared ? LOCK_SH : LOCK_EX;
}

} // namespace

bool TDirectoryLock::OpenAt(int folder, TLockKind kind) {
    // Reopening drops the lock held before, so no descriptor leaks.
    Release();
    kind_ = kind;
    fd_ = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd_ >= 0;
}

TDirectoryLock::TTry TDirectoryLock::TryLock() {
    if (fd_ < 0) {
        return TTry::Unavailable;
    }
    if (Flock(fd_, OperationOf(kind_) | LOCK_NB) == 0) {
        held_ = true;
        return TTry::Taken;
    }
    return errno == EWOULDBLOCK ? TTry::Busy : TTry::Unavailable;
}

bool TDirectoryLock::LockWaiting() {
    held_ = fd_ >= 0 && Flock(fd_, OperationOf(kind_)) == 0;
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
