#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace cadrimo {

// A process that holds a flock on a folder, as far as the system tells of it.
struct TLockHolder {
    pid_t pid = 0;
    std::string command; // its name as the system keeps it; "" where unknown
    std::string user;    // the name of its user, or the user's number; "" where unknown
};

// The first process /proc/locks lists as holding a flock on the folder the open descriptor `fd`
// names, with its command and user from /proc/PID/status and the user database; none where the
// system lists none that this process may see.
std::optional<TLockHolder> FindLockHolder(int fd);

// "process 1234, cadrimo-calc, of user other", as far as it is known. The command and the user's
// name are as the system gives them: a front end shows them as it shows any other name.
std::string HolderText(const TLockHolder& holder);

} // namespace cadrimo
