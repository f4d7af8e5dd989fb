#pragma once

#include "output/lock_holder.h"
#include "output/native_handle.h"

#include <chrono>
#include <optional>
#ifdef _WIN32
#include <cstddef>
#include <vector>
#endif

namespace cadrimo {

// Runs that write take a folder's lock exclusively; comparisons share it with each other.
enum class TLockKind { Exclusive, Shared };

// An advisory lock (flock; on Windows named mutexes) on a directory, held until Release() or
// destruction. Runs into the same directory take it, so that one run's include files are never
// mixed with another's. It leaves nothing behind in the directory. Where the directory cannot be
// opened or locked (no read permission, a file system without flock) there is no lock; what a
// run does then is its own to decide (TIncludeFolder::Lock).
class TDirectoryLock {
public:
    enum class TTry { Taken, Busy, Unavailable };

    TDirectoryLock() = default;
    ~TDirectoryLock() { Release(); }
    TDirectoryLock(const TDirectoryLock&) = delete;
    TDirectoryLock& operator=(const TDirectoryLock&) = delete;

    // Opens the directory the handle `folder` names (O_PATH will do), for a lock of `kind`;
    // false where it cannot be opened. flock refuses O_PATH descriptors: the lock is on a
    // descriptor of its own, opened for reading, of that same directory.
    bool OpenAt(TNativeHandle folder, TLockKind kind = TLockKind::Exclusive);
    // On the opened directory: takes the lock if nobody holds it, or waits for it.
    TTry TryLock();
    bool LockWaiting();

    void Release();

    bool Held() const { return held_; }
    // The opened directory, for work done under the lock; kNoHandle when none is open.
    TNativeHandle Fd() const { return fd_; }

private:
    TNativeHandle fd_ = kNoHandle;
    TLockKind kind_ = TLockKind::Exclusive;
#ifdef _WIN32
    // The writers' mutex, then the readers' (see win32/directory_lock.cpp), named after the
    // folder's identity; a reader holds one of the readers', a writer all of them.
    std::vector<THandle> mutexes_;
    std::size_t slot_ = 0;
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
    // Who holds the folder now, where the system tells.
    std::optional<TLockHolder> Holder() const { return FindLockHolder(lock_.Fd()); }

private:
    TDirectoryLock& lock_;
};

} // namespace cadrimo
