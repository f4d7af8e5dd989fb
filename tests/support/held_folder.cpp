/*
 * Holds a folder's lock from a separate process. The constructor forks, and the child takes the
 * lock and writes one byte to a pipe on which the parent waits. Release() kills and reaps the
 * child, and the kernel drops the lock with its last descriptor.
 */
#include "support/held_folder.h"

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cadrimo::test_support {

namespace {

// The child's part, with calls a child of a threaded process may make: becomes `user`, takes
// the lock, says so on `ready` and waits to be ended.
[[noreturn]] void HoldInChild(const char* dir, int operation, const char* command,
                              const std::optional<TUser>& user, int ready) {
    // The uid goes last, since giving up root also gives up the right to change groups.
    if (user && (::setgroups(user->groups.size(), user->groups.data()) != 0 ||
                 ::setresgid(user->gid, user->gid, user->gid) != 0 ||
                 ::setresuid(user->uid, user->uid, user->uid) != 0)) {
        ::_exit(1);
    }
    ::prctl(PR_SET_NAME, command, 0, 0, 0);
    const int fd = ::open(dir, O_RDONLY | O_DIRECTORY);
    // Without LOCK_NB flock waits for a conflicting lock, and the constructor waits with it.
    if (fd < 0 || ::flock(fd, operation) != 0 || ::write(ready, "1", 1) != 1) {
        ::_exit(1);
    }
    for (;;) {
        ::pause();
    }
}

} // namespace

THeldFolder::THeldFolder(const std::filesystem::path& dir, TLockKind kind,
                         const std::string& command, const std::optional<TUser>& user) {
    int ready[2];
    if (::pipe(ready) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Made before the fork, because allocating in the child of a threaded process could deadlock.
    const std::string path = dir.string();
    const int operation = kind == TLockKind::Shared ? LOCK_SH : LOCK_EX;
    pid_ = ::fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        ::close(ready[0]);
        HoldInChild(path.c_str(), operation, command.c_str(), user, ready[1]);
    }
    ::close(ready[1]);
    char byte = 0;
    // A child that fails exits without writing; the parent has closed its own write end, so read
    // returns 0 instead of blocking.
    held_ = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
}

void THeldFolder::Release() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        // Makes a second Release(), such as the destructor's, harmless: the pid may by then belong
        // to another process.
        pid_ = -1;
    }
    held_ = false;
}

} // namespace cadrimo::test_support
