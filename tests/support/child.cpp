/*
 * Forks, runs the body in the child and polls for its end from the parent, so that a crash or a
 * hang becomes a field of the result.
 */
#include "support/child.h"

#include <csignal>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace cadrimo::test_support {

TChildResult RunInChild(const std::function<int()>& body, std::chrono::milliseconds timeout) {
    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    // The child must leave by _exit: returning would run the rest of the tests twice, and exit
    // would flush stdio buffers copied from the parent.
    if (pid == 0) {
        int code = 125;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    TChildResult result;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            result.timedOut = true;
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFEXITED(status)) {
        // Only the low 8 bits survive: a body returning 256 reads as 0.
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

} // namespace cadrimo::test_support
