// Two cadrimo-calc runs into one folder at once, as two build jobs would start them: the folder
// ends up holding one run's files, never a mixture; so does a folder both reach through links.
#include "support/run_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace cadrimo {
namespace {

using test_support::FilesOf;
using test_support::TTempDir;
using Files = std::map<std::string, std::string>;

// Starts cadrimo-calc with `args` and its output thrown away; returns its process id.
pid_t Start(std::vector<std::string> args) {
    args.insert(args.begin(), CADRIMO_CALC_PATH);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The bytes of every file in `dir`, by name.
Files FilesIn(const std::filesystem::path& dir) {
    Files files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        files[entry.path().filename().string()] = test_support::ReadFileBytes(entry.path());
    }
    return files;
}

// The same two-band project, so that both runs write the same four files with other bytes.
constexpr int kVhfUhf64 = 2; // the table's row the jobs run

std::vector<std::string> Job(const char* xtal, const char* ifMHz,
                             const std::filesystem::path& dir) {
    return {"--project", "VHF_UHF/64", "--xtal", xtal, "--if", ifMHz, "-C", dir.string()};
}

std::vector<std::string> Job(const char* xtal, const char* ifMHz, const TTempDir& dir) {
    return Job(xtal, ifMHz, dir.path());
}

TEST(ConcurrentRuns, LeaveTheFilesOfOneRunOnly) {
    const TTempDir aloneA;
    const TTempDir aloneB;
    ASSERT_EQ(Wait(Start(Job("10", "10.7", aloneA))), 0);
    ASSERT_EQ(Wait(Start(Job("8", "4.5", aloneB))), 0);
    const Files a = aloneA.Files();
    const Files b = aloneB.Files();
    ASSERT_EQ(a.size(), FilesOf(kVhfUhf64).size());
    ASSERT_EQ(b.size(), FilesOf(kVhfUhf64).size());
    for (const auto& [name, bytes] : a) {
        ASSERT_NE(bytes, b.at(name)) << name << " would not tell the runs apart";
    }

    int mixed = 0;
    for (int pair = 0; pair < 300; ++pair) {
        const TTempDir dir;
        const pid_t first = Start(Job("10", "10.7", dir));
        const pid_t second = Start(Job("8", "4.5", dir));
        ASSERT_EQ(Wait(first), 0) << "pair " << pair;
        ASSERT_EQ(Wait(second), 0) << "pair " << pair;
        const Files files = dir.Files();
        if (files != a && files != b) {
            ++mixed;
        }
    }
    EXPECT_EQ(mixed, 0) << "pairs whose files match neither run";
}

// Two folders whose include files are links into one third folder: the runs into the two take
// turns in the third, for the whole set, not file by file.
TEST(ConcurrentRuns, ThroughLinksIntoOneFolderLeaveOneRunsFiles) {
    const TTempDir base;
    const std::filesystem::path third = base.path() / "third";
    std::filesystem::create_directory(third);
    for (const char* folder : {"a", "b"}) {
        std::filesystem::create_directory(base.path() / folder);
        for (const std::string& name : FilesOf(kVhfUhf64)) {
            std::filesystem::create_symlink("../third/" + name, base.path() / folder / name);
        }
    }
    ASSERT_EQ(Wait(Start(Job("10", "10.7", base.path() / "a"))), 0);
    const Files a = FilesIn(third);
    ASSERT_EQ(Wait(Start(Job("8", "4.5", base.path() / "b"))), 0);
    const Files b = FilesIn(third);
    ASSERT_EQ(a.size(), FilesOf(kVhfUhf64).size());
    ASSERT_NE(a, b);

    int mixed = 0;
    for (int pair = 0; pair < 100; ++pair) {
        const pid_t first = Start(Job("10", "10.7", base.path() / "a"));
        const pid_t second = Start(Job("8", "4.5", base.path() / "b"));
        ASSERT_EQ(Wait(first), 0) << "pair " << pair;
        ASSERT_EQ(Wait(second), 0) << "pair " << pair;
        const Files files = FilesIn(third);
        if (files != a && files != b) {
            ++mixed;
        }
    }
    EXPECT_EQ(mixed, 0) << "pairs whose files in the third folder match neither run";
}

} // namespace
} // namespace cadrimo
