#pragma once

#include "output/native_handle.h"

#include <chrono>
#include <filesystem>

namespace cadrimo {

// An exclusive advisory lock (flock; on Windows a named mutex) on a directory, held until Release()
// or destruction. Runs into the same directory take it, so that one run's include files are never
// mixed with another's. It leaves nothing behind in the directory. Where the directory cannot be
// opened or locked (no read permission, a file system without flock) there is no lock: a lock is
// never the reason a run fails.
class TDirectoryLock {
public:
    enum class TTry { Taken, Busy, Unavailable };

    TDirectoryLock() = default;
    ~TDirectoryLock() { Release(); }
    TDirectoryLock(const TDirectoryLock&) = delete;
    TDirectoryLock& operator=(const TDirectoryLock&) = delete;

    // Opens the directory `dir` (empty: the working directory), or the one the handle `folder`
    // names, for locking; false where it cannot be opened.
    bool Open(const std::filesystem::path& dir);
    bool OpenAt(TNativeHandle folder);
    // On the opened directory: takes the lock if nobody holds it, or waits for it.
    TTry TryLock();
    bool LockWaiting();

    void Release();

    bool Held() const { return held_; }
    // The opened directory, for work done under the lock; kNoHandle when none is open.
    TNativeHandle Fd() const { return fd_; }

private:
    TNativeHandle fd_ = kNoHandle;
#ifdef _WIN32
    TNativeHandle mutex_ = kNoHandle; // named after the folder's identity
#endif
    bool held_ = false;
};

// How long a run waits for a held folder before it tells its user that it waits.
inline constexpr std::chrono::milliseconds kQuietWait{500};

// A lock on a folder another run holds, handed to whoever decides how long to wait for it.
class TFolderLockAttempt {
public:
    explicit TFolderLockAttempt(TDirectoryLock& lock) : lock_(lock) {}

    // True once the run may go on: the lock is taken, or locking has become impossible.
    bool TryLock() { return lock_.TryLock() != TDirectoryLock::TTry::Busy; }
    // Waits for as long as it takes.
    void LockWaiting() { lock_.LockWaiting(); }

private:
    TDirectoryLock& lock_;
};

} // namespace cadrimo
