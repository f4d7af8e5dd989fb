#pragma once

#include <filesystem>

namespace cadrimo {

// An exclusive advisory lock (flock) on a directory, held until Release() or destruction. Runs
// into the same directory take it, so that one run's include files are never mixed with
// another's. It leaves nothing behind in the directory. Where the directory cannot be opened
// or locked (no read permission, a file system without flock) there is no lock: a lock is
// never the reason a run fails.
class TDirectoryLock {
public:
    TDirectoryLock() = default;
    ~TDirectoryLock() { Release(); }
    TDirectoryLock(const TDirectoryLock&) = delete;
    TDirectoryLock& operator=(const TDirectoryLock&) = delete;

    // Waits for the lock on `dir` (empty: the working directory); true once it is held.
    bool Acquire(const std::filesystem::path& dir);
    // Takes the lock only if nobody holds it.
    bool TryAcquire(const std::filesystem::path& dir);
    void Release();

    bool Held() const { return fd_ >= 0; }
    // The held lock is on the directory `dir` names (by identity, not by spelling).
    bool Covers(const std::filesystem::path& dir) const;

private:
    bool Lock(const std::filesystem::path& dir, int operation);

    int fd_ = -1;
};

} // namespace cadrimo
