/*
 * Starts a program as a child process and collects what it prints. RunChild spawns it with both
 * output streams on one pipe, ReadUntil drains that pipe until end of file or the deadline, and
 * WaitFor then reaps the child. A program that is not found or runs out of time is reported in the
 * result, while a failed pipe, poll or spawn throws std::system_error.
 */
#include "cli/child_run.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace cadrimo {

namespace {

// A pipe whose ends close with it.
struct TPipe {
    int read = -1;
    int write = -1;
    TPipe() {
        int ends[2];
        // O_CLOEXEC keeps the pipe's own descriptors out of the program started; the dup2 copies
        // made for its output do not carry the flag.
        if (pipe2(ends, O_CLOEXEC) != 0) {
            throw std::system_error(errno, std::generic_category(), "pipe");
        }
        read = ends[0];
        write = ends[1];
    }
    TPipe(const TPipe&) = delete;
    TPipe& operator=(const TPipe&) = delete;
    ~TPipe() {
        CloseWrite();
        ::close(read);
    }
    void CloseWrite() {
        if (write >= 0) {
            ::close(write);
            write = -1;
        }
    }
};

struct TSpawnActions {
    posix_spawn_file_actions_t actions{};
    TSpawnActions() { posix_spawn_file_actions_init(&actions); }
    TSpawnActions(const TSpawnActions&) = delete;
    TSpawnActions& operator=(const TSpawnActions&) = delete;
    ~TSpawnActions() { posix_spawn_file_actions_destroy(&actions); }
};

// Reads the child's output until it closes the pipe or the time is up; false when it is up.
bool ReadUntil(int fd, std::chrono::steady_clock::time_point deadline, std::string& output) {
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Less than a whole millisecond truncates to 0 and counts as time up; a negative timeout
        // would make poll wait without limit.
        if (left.count() <= 0) {
            return false;
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            throw std::system_error(errno, std::generic_category(), "poll");
        }
        if (ready == 0) {
            return false;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // 0 is end of file, reached once every write end is closed; a read error other than EINTR
        // ends the reading the same way.
        if (n <= 0) {
            return true;
        }
        output.append(buffer, static_cast<std::size_t>(n));
    }
}

// Gives the exit status, or 128 plus the signal number as shells do: exit 3 gives 3, death by
// SIGKILL (9) gives 137.
int WaitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

TChildResult RunChild(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                      double seconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    TPipe pipe;
    TSpawnActions spawn;
    posix_spawn_file_actions_addopen(&spawn.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&spawn.actions, pipe.write, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&spawn.actions, pipe.write, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&spawn.actions, folder.c_str());
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str())); // NOLINT(*-const-cast): exec's signature
    }
    // exec finds the end of the arguments by this null pointer; args only borrows the strings of
    // argv.
    args.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, args[0], &spawn.actions, nullptr, args.data(), environ);
    TChildResult result;
    if (error == ENOENT) {
        result.end = TChildEnd::NotFound;
        return result;
    }
    if (error != 0) {
        throw std::system_error(error, std::generic_category(), argv[0]);
    }
    // The parent's copy of the write end must be closed before reading, or the pipe would never
    // report end of file after the child exits.
    pipe.CloseWrite();
    if (!ReadUntil(pipe.read, deadline, result.output)) {
        ::kill(pid, SIGKILL);
        result.end = TChildEnd::TimedOut;
    }
    // Needed after SIGKILL too: a child nobody waits for stays a zombie.
    result.status = WaitFor(pid);
    return result;
}

std::filesystem::path MakePrivateFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "cadrimo-verify-XXXXXX").string();
    // mkdtemp fills in the X's of name in place and creates the folder with mode 0700.
    if (::mkdtemp(name.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), name);
    }
    return name;
}

} // namespace cadrimo
