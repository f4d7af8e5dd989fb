#include "output/directory_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cadrimo {

bool TDirectoryLock::Acquire(const std::filesystem::path& dir) {
    return Lock(dir, LOCK_EX);
}

bool TDirectoryLock::TryAcquire(const std::filesystem::path& dir) {
    return Lock(dir, LOCK_EX | LOCK_NB);
}

bool TDirectoryLock::Lock(const std::filesystem::path& dir, int operation) {
    Release();
    const std::filesystem::path folder = dir.empty() ? std::filesystem::path(".") : dir;
    // Read-only: a descriptor opened with O_PATH cannot be locked.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int result = 0;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void TDirectoryLock::Release() {
    if (fd_ >= 0) {
        ::close(fd_); // closing the only descriptor drops the lock
        fd_ = -1;
    }
}

bool TDirectoryLock::Covers(const std::filesystem::path& dir) const {
    struct stat held {};
    struct stat other {};
    return fd_ >= 0 && ::fstat(fd_, &held) == 0 && ::stat(dir.c_str(), &other) == 0 &&
           held.st_dev == other.st_dev && held.st_ino == other.st_ino;
}

} // namespace cadrimo
