#pragma once

#include "output/native_handle.h"

#include <cstdint>
#include <optional>
#include <string>

namespace cadrimo {

// A process that holds the lock on a folder, as far as the system tells of it.
struct TLockHolder {
    std::int64_t pid = 0;
    std::string command; // its name as the system keeps it; "" where unknown
    std::string user;    // the name of its user, or the user's number; "" where unknown
    // The process that took the lock has ended, and a process it handed the lock to holds it.
    bool ended = false;
};

// The process that holds the lock on the folder the open handle `fd` names (TDirectoryLock's).
// On Linux the first one /proc/locks lists as holding a flock on it, with its command and user
// from /proc/PID/status and the user database; none where the system lists none that this
// process may see. /proc/locks keeps the process that took the lock even after it has ended or
// closed its descriptor: one that is gone is `ended`, and one whose descriptors this process may
// read is named only while one of them is still the folder. Windows does not tell who owns a mutex:
// none there.
std::optional<TLockHolder> FindLockHolder(TNativeHandle fd);

// The process holding a lease (fcntl F_SETLEASE) on the entry `name` of the open folder
// `folder`, found as FindLockHolder finds a lock's; none where the system lists none (Windows).
std::optional<TLockHolder> FindLeaseHolder(TNativeHandle folder, const std::string& name);

// "process 1234, cadrimo-calc, of user other", as far as it is known; "a process that has ended"
// for an ended one. The command and the user's
// name are as the system gives them: a front end shows them as it shows any other name.
std::string HolderText(const TLockHolder& holder);

} // namespace cadrimo
