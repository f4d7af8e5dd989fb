/*
 * Runs a program to its end and hands back its exit code and both output streams, and finds
 * programs in PATH. The child writes its streams to two files in a fresh directory, which the
 * parent reads after the wait and then removes. Using files rather than pipes means that a child
 * with much output never blocks on a full pipe.
 */
#include "support/process.h"

#include "support/temp_dir.h"

#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace cadrimo::test_support {

TProcessResult RunProcess(const std::filesystem::path& program,
                          const std::vector<std::string>& args, const std::filesystem::path& cwd,
                          const std::map<std::string, std::string>& env) {
    // Output goes to files beside, not into, the working directory the test inspects.
    char pattern[] = "/tmp/cadrimo-proc-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    const std::filesystem::path outDir = pattern;
    const std::string outPath = (outDir / "out").string();
    const std::string errPath = (outDir / "err").string();

    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    cargv.reserve(argv.size() + 1);
    // execv wants mutable, null-terminated pointers. These point into the strings of `argv`, which
    // must therefore stay unchanged from here on.
    for (std::string& a : argv) {
        cargv.push_back(a.data());
    }
    cargv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The output files are open before chdir, while a relative `program` is resolved after it,
        // from `cwd`. A failure here or in execv ends the child with 127, which looks the same as
        // a program that itself returns 127.
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
            ::chdir(cwd.c_str()) != 0) {
            ::_exit(127);
        }
        for (const auto& [name, value] : env) {
            if (value.empty()) {
                ::unsetenv(name.c_str());
            } else {
                ::setenv(name.c_str(), value.c_str(), 1);
            }
        }
        ::execv(cargv[0], cargv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);

    TProcessResult result;
    // A child ended by a signal has no exit status, so it gives -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadFileBytes(outPath);
    result.err = ReadFileBytes(errPath);
    // A failed cleanup is swallowed, so the result still reaches the test.
    std::error_code ignored;
    std::filesystem::remove_all(outDir, ignored);
    return result;
}

std::filesystem::path FindInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::filesystem::path candidate = std::filesystem::path(dir) / name;
        // An empty entry, as between the colons of "/bin::/usr/bin", is skipped rather than taken
        // as the current directory.
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

} // namespace cadrimo::test_support
