// Folders set up as another user or a stuck program would leave them, against the locks and the
// folder's own flags: each run gives its error before it changes anything, and the dry run gives
// the same verdict. The rows that need other users or chattr run as root and say why they skip.
#include "support/held_folder.h"
#include "support/other_user.h"
#include "support/owned_files.h"
#include "support/process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <linux/fs.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace cadrimo {
namespace {

namespace fs = std::filesystem;
using test_support::RunProcess;
using test_support::TProcessResult;
using test_support::TTempDir;
using test_support::TUser;
using Args = std::vector<std::string>;
// What a row set up and must undo at the end (a flag, a process), released by its deleter.
using TKeep = std::shared_ptr<void>;

// What a row's set-up tells: why it cannot be set up here ("" where it can), and the process
// its expected text names as "PID".
struct TSetup {
    std::string skip;
    pid_t pid = 0;
};

// What a run leaves of the files that were there.
enum class TAfter { Unchanged, InPlace, Replaced };

constexpr gid_t kTeam = 47110;              // a group no account needs to exist for
const TUser kMember{47111, 47111, {kTeam}}; // the second member, by number only
constexpr const char* kDryEnd = "cadrimo-calc: nothing written (--dry-run)\n";

const fs::path& CalcForOtherUsers() {
    static const TTempDir dir;
    static const fs::path copy = test_support::CopyForOtherUsers(CADRIMO_CALC_PATH, dir.path());
    return copy;
}

// cadrimo-calc with `args`, as `user` where one is given, under `prefix` (prlimit) where given.
TProcessResult Calc(Args args, const fs::path& cwd, const std::optional<TUser>& user,
                    const Args& prefix) {
    Args command = prefix;
    if (user) {
        std::string groups;
        for (const gid_t group : user->groups) {
            groups += (groups.empty() ? "" : ",") + std::to_string(group);
        }
        command.insert(command.end(), {"/usr/bin/setpriv", "--reuid=" + std::to_string(user->uid),
                                       "--regid=" + std::to_string(user->gid),
                                       groups.empty() ? "--clear-groups" : "--groups=" + groups,
                                       CalcForOtherUsers().string()});
    } else {
        command.emplace_back(CADRIMO_CALC_PATH);
    }
    command.insert(command.end(), args.begin(), args.end());
    const std::string program = command.front();
    command.erase(command.begin());
    return RunProcess(program, command, cwd);
}

// Every entry under `root`: its bytes (or link text), owner, mode and inode.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> listing;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        std::string content;
        if (S_ISLNK(st.st_mode)) {
            content = fs::read_symlink(entry.path()).string();
        } else if (S_ISREG(st.st_mode)) {
            content = test_support::ReadFileBytes(entry.path());
        }
        listing[entry.path().lexically_relative(root).string()] =
            content + " " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " " +
            std::to_string(st.st_mode) + " " + std::to_string(st.st_ino);
    }
    return listing;
}

// Sets or clears the folder's append-only flag, as chattr does; false where refused.
bool SetAppendOnly(const fs::path& dir, bool on) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_APPEND_FL) : (flags & ~FS_APPEND_FL);
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return done;
}

TKeep AppendOnly(const fs::path& dir, TSetup& setup) {
    if (!SetAppendOnly(dir, true)) {
        setup.skip = "the file system refuses chattr +a here";
        return {};
    }
    return {nullptr, [dir](void*) { SetAppendOnly(dir, false); }};
}

// A process that took the folder's lock, handed it to its child and ended; the child holds it
// until the row ends.
TKeep HeldByAnEndedProcess(const fs::path& dir, TSetup& setup) {
    int ready[2];
    if (::pipe(ready) != 0) {
        setup.skip = "no pipe";
        return {};
    }
    const pid_t taker = ::fork();
    if (taker == 0) {
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) {
            ::_exit(1);
        }
        const pid_t heir = ::fork();
        if (heir == 0) {
            for (;;) {
                ::pause();
            }
        }
        ::_exit(::write(ready[1], &heir, sizeof heir) == sizeof heir ? 0 : 1);
    }
    ::close(ready[1]);
    pid_t heir = -1;
    const bool told = ::read(ready[0], &heir, sizeof heir) == sizeof heir;
    ::close(ready[0]);
    int status = 0;
    ::waitpid(taker, &status, 0); // reaped: gone, not a zombie
    if (!told) {
        setup.skip = "the lock could not be taken";
        return {};
    }
    return {nullptr, [heir](void*) { ::kill(heir, SIGKILL); }};
}

// Puts a copy of sleep at `file` with `mode` and runs it until the row ends.
TKeep RunningAt(const fs::path& file, mode_t mode, TSetup& setup) {
    fs::copy_file("/bin/sleep", file, fs::copy_options::overwrite_existing);
    fs::permissions(file, static_cast<fs::perms>(mode));
    int told[2];
    if (::pipe2(told, O_CLOEXEC) != 0) {
        setup.skip = "no pipe";
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string path = file.string();
        ::execl(path.c_str(), path.c_str(), "60", static_cast<char*>(nullptr));
        const int error = errno;
        ::_exit(::write(told[1], &error, sizeof error) == sizeof error ? 1 : 2);
    }
    ::close(told[1]);
    int error = 0;
    const bool failed = ::read(told[0], &error, sizeof error) == sizeof error;
    ::close(told[0]);
    TKeep keep{nullptr, [pid](void*) {
                   ::kill(pid, SIGKILL);
                   ::waitpid(pid, nullptr, 0);
               }};
    if (failed) {
        setup.skip =
            "a program cannot be run from the test's folder: " + std::string(std::strerror(error));
    }
    return keep;
}

// `user` holds a read lease on `file` (theirs) until the row ends, ignoring the signal that
// asks it to let go: an open for writing is refused at once with O_NONBLOCK, and waits for the
// system's lease-break time without it, while the test's own reads go through.
TKeep LeasedBy(const TUser& user, const fs::path& file, TSetup& setup) {
    int ready[2];
    if (::pipe(ready) != 0) {
        setup.skip = "no pipe";
        return {};
    }
    const std::string path = file.string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGIO, SIG_IGN);
        ::prctl(PR_SET_NAME, "leaseholder", 0, 0, 0);
        const bool asUser = ::setgroups(0, nullptr) == 0 &&
                            ::setresgid(user.gid, user.gid, user.gid) == 0 &&
                            ::setresuid(user.uid, user.uid, user.uid) == 0;
        const int fd = asUser ? ::open(path.c_str(), O_RDONLY) : -1;
        if (fd < 0 || ::fcntl(fd, F_SETLEASE, F_RDLCK) != 0 || ::write(ready[1], "1", 1) != 1) {
            ::_exit(1);
        }
        for (;;) {
            ::pause();
        }
    }
    ::close(ready[1]);
    char byte = 0;
    const bool held = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    TKeep keep{nullptr, [pid](void*) {
                   ::kill(pid, SIGKILL);
                   ::waitpid(pid, nullptr, 0);
               }};
    if (!held) {
        setup.skip = "the file system takes no lease";
    }
    setup.pid = pid;
    return keep;
}

struct TAttack {
    const char* name;
    bool needsRoot;
    // Prepares the run's folder `dir`, inside `parent`.
    std::function<TKeep(const fs::path& dir, const fs::path& parent, TSetup& setup)> prepare;
    std::vector<std::optional<TUser>> runners; // run at once; none: the test's user
    Args args;
    Args prefix;
    int status;
    std::string error; // "DIR" stands for the run's folder, "PID" for the set-up's process
    TAfter after;
    // A held lock or a lease: the dry run takes no lock and cannot see another's lease.
    bool dryCannotKnow;
};

// The folder's flags and mode, and the process's limit.
std::vector<TAttack> FolderAttacks() {
    const TUser member = test_support::Nobody({kTeam});
    return {
        {"an append-only folder with the old files",
         true,
         [](const fs::path& dir, const fs::path&, TSetup& setup) {
             Calc({"--xtal", "8", "--if", "4.5", "-C", dir.string()}, dir, std::nullopt, {});
             return AppendOnly(dir, setup);
         },
         {std::nullopt},
         {},
         {},
         0,
         "",
         TAfter::InPlace,
         false},
        {"an append-only folder without them",
         true,
         [](const fs::path& dir, const fs::path&, TSetup& setup) { return AppendOnly(dir, setup); },
         {std::nullopt},
         {},
         {},
         2,
         "cadrimo-calc: error: DIR/iftable.inc: the folder is append-only: no new file can be put "
         "in place\n",
         TAfter::Unchanged,
         false},
        {"a write-only team folder and two members at once",
         true,
         [](const fs::path& dir, const fs::path&, TSetup&) {
             test_support::MakeFile(dir / "iftable.inc", "old\r\n", 0660, kMember.uid, kTeam);
             EXPECT_EQ(::chown(dir.c_str(), 0, kTeam), 0);
             EXPECT_EQ(::chmod(dir.c_str(), 02730), 0);
             return TKeep();
         },
         {member, kMember},
         {},
         {},
         2,
         "cadrimo-calc: error: DIR: this folder cannot be locked without read permission\n",
         TAfter::Unchanged,
         false},
        {"a descriptor limit too low for a whole run",
         false,
         [](const fs::path& dir, const fs::path&, TSetup&) {
             Calc({"--xtal", "8", "-C", dir.string()}, dir, std::nullopt, {});
             return TKeep();
         },
         {std::nullopt},
         {},
         {"/usr/bin/prlimit", "--nofile=8"},
         2,
         "cadrimo-calc: error: DIR: Too many open files\n",
         TAfter::Unchanged,
         false},
    };
}

// Processes that hold the folder or a link's folder.
std::vector<TAttack> HolderAttacks() {
    return {
        {"a lock held by the child of an ended process",
         false,
         [](const fs::path& dir, const fs::path&, TSetup& setup) {
             return HeldByAnEndedProcess(dir, setup);
         },
         {std::nullopt},
         {"--wait", "0.7"},
         {},
         2,
         "cadrimo-calc: waiting for another run into DIR to finish (a process that has ended)\n"
         "cadrimo-calc: error: DIR: another run is writing into this folder\n",
         TAfter::Unchanged,
         true},
        {"a link into a folder another run holds",
         false,
         [](const fs::path& dir, const fs::path& parent, TSetup& setup) {
             fs::create_directory(parent / "other");
             test_support::MakeFile(parent / "other" / "iftable.inc", "old\r\n", 0644, ::getuid(),
                                    ::getgid());
             fs::create_symlink("../other/iftable.inc", dir / "iftable.inc");
             return HeldByAnEndedProcess(parent / "other", setup);
         },
         {std::nullopt},
         {"--wait", "0.7"},
         {},
         2,
         "cadrimo-calc: waiting for another run into DIR/iftable.inc to finish (a process that "
         "has ended)\ncadrimo-calc: error: DIR/iftable.inc: another run is writing into this "
         "folder\n",
         TAfter::Unchanged,
         true},
    };
}

// Files a process has open: a running program, a lease.
std::vector<TAttack> BusyFileAttacks() {
    return {
        {"a running program at an include file's name",
         false,
         [](const fs::path& dir, const fs::path&, TSetup& setup) {
             Calc({"--xtal", "8", "--if", "4.5", "-C", dir.string()}, dir, std::nullopt, {});
             return RunningAt(dir / "iftable.inc", 0755, setup);
         },
         {std::nullopt},
         {},
         {},
         0,
         "",
         TAfter::Replaced,
         false},
        // Replaced, the file would be the other user's: it would have to be written in place.
        {"a running program of root's that another user's run may write",
         true,
         [](const fs::path& dir, const fs::path&, TSetup& setup) {
             fs::permissions(dir, fs::perms(0777));
             return RunningAt(dir / "iftable.inc", 0777, setup);
         },
         {test_support::Nobody()},
         {},
         {},
         2,
         "cadrimo-calc: error: DIR/iftable.inc: Text file busy\n",
         TAfter::Unchanged,
         false},
        {"a lease another user holds on an include file",
         true,
         [](const fs::path& dir, const fs::path&, TSetup& setup) {
             test_support::MakeFile(dir / "iftable.inc", "old\r\n", 0644,
                                    test_support::Nobody().uid, test_support::Nobody().gid);
             return LeasedBy(test_support::Nobody(), dir / "iftable.inc", setup);
         },
         {std::nullopt},
         {},
         {},
         2,
         "cadrimo-calc: error: DIR/iftable.inc: Resource temporarily unavailable (a lease held by "
         "process PID, leaseholder, of user nobody)\n",
         TAfter::Unchanged,
         true},
    };
}

std::string Expected(std::string text, const fs::path& dir, pid_t pid) {
    for (const auto& [word, value] :
         {std::pair<std::string, std::string>{"DIR", dir.string()}, {"PID", std::to_string(pid)}}) {
        for (std::size_t at = text.find(word); at != std::string::npos;
             at = text.find(word, at + value.size())) {
            text.replace(at, word.size(), value);
        }
    }
    return text;
}

// The runs of `attack`, each of its runners' at once, from `cwd`.
std::vector<TProcessResult> RunAtOnce(const TAttack& attack, const Args& args,
                                      const fs::path& cwd) {
    std::vector<TProcessResult> runs(attack.runners.size());
    std::vector<std::thread> threads;
    threads.reserve(attack.runners.size());
    for (std::size_t i = 0; i < attack.runners.size(); ++i) {
        threads.emplace_back(
            [&, i] { runs[i] = Calc(args, cwd, attack.runners[i], attack.prefix); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    return runs;
}

std::vector<std::string> NamesOf(const std::map<std::string, std::string>& listing) {
    std::vector<std::string> names;
    names.reserve(listing.size());
    for (const auto& entry : listing) {
        names.push_back(entry.first);
    }
    return names;
}

// What the run left: nothing changed, or the same names with new bytes, in place the same
// inodes, replaced new ones.
void ExpectAfter(TAfter expected, const std::map<std::string, std::string>& before,
                 const std::map<std::string, std::string>& after) {
    if (expected == TAfter::Unchanged) {
        EXPECT_EQ(after, before);
        return;
    }
    EXPECT_EQ(NamesOf(after), NamesOf(before));
    for (const auto& [name, was] : before) {
        if (name == "fw" || after.count(name) == 0) {
            continue;
        }
        const std::string& now = after.at(name);
        EXPECT_NE(now, was) << name;
        EXPECT_EQ(now.substr(now.rfind(' ')) == was.substr(was.rfind(' ')),
                  expected == TAfter::InPlace)
            << name << ": the inode tells how it was written";
    }
}

// Sets the attack up in a fresh folder, then: the dry runs change nothing and give the run's
// verdict, and the runs give their exit and error and leave the files as `after` says.
void Attack(const TAttack& attack) {
    SCOPED_TRACE(attack.name);
    if (const std::string why = test_support::WhyNoOtherUsers(); attack.needsRoot && !why.empty()) {
        std::cout << "skipped " << attack.name << ": " << why << "\n";
        return;
    }
    const TTempDir parent;
    fs::permissions(parent.path(), fs::perms(0755));
    const fs::path dir = parent.path() / "fw";
    fs::create_directory(dir);
    TSetup setup;
    const TKeep keep = attack.prepare(dir, parent.path(), setup);
    if (!setup.skip.empty()) {
        std::cout << "skipped " << attack.name << ": " << setup.skip << "\n";
        return;
    }
    const std::string error = Expected(attack.error, dir, setup.pid);
    Args args = attack.args;
    args.insert(args.end(), {"-C", dir.string()});
    const auto before = Snapshot(parent.path());

    Args dryArgs = args;
    dryArgs.emplace_back("--dry-run");
    for (const std::optional<TUser>& runner : attack.runners) {
        const TProcessResult dry = Calc(dryArgs, parent.path(), runner, attack.prefix);
        EXPECT_EQ(dry.exitCode, attack.dryCannotKnow ? 0 : attack.status);
        EXPECT_EQ(dry.err, (attack.dryCannotKnow ? "" : error) + kDryEnd);
    }
    EXPECT_EQ(Snapshot(parent.path()), before);

    for (const TProcessResult& run : RunAtOnce(attack, args, parent.path())) {
        EXPECT_EQ(run.exitCode, attack.status);
        EXPECT_EQ(run.err, error);
    }
    ExpectAfter(attack.after, before, Snapshot(parent.path()));
}

TEST(LockAttacks, FolderFlagsModesAndLimitsRefuseBeforeAnyChangeAsTheDryRunSays) {
    for (const TAttack& attack : FolderAttacks()) {
        Attack(attack);
    }
}

TEST(LockAttacks, HoldersOfTheFolderAreWaitedForAndNamedWhileAlive) {
    for (const TAttack& attack : HolderAttacks()) {
        Attack(attack);
    }
}

TEST(LockAttacks, BusyFilesAreReplacedOrGiveTheRunsErrorNamingTheHolder) {
    for (const TAttack& attack : BusyFileAttacks()) {
        Attack(attack);
    }
}

} // namespace
} // namespace cadrimo
