// Include files are replaced whole or not at all, whatever stands in their place and however the
// write ends.
#include "calc/calc_error.h"
#include "calc/run/calculation_run.h"
#include "output/directory_lock.h"
#include "output/file_descriptor.h"
#include "output/leftovers.h"
#include "output/text_file.h"
#include "reference/recording_window.h"
#include "support/child.h"
#include "support/error_text.h"
#include "support/file_faults.h"
#include "support/run_files.h"
#include "support/run_helpers.h"
#include "support/single_writes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace cadrimo {
namespace {

namespace fs = std::filesystem;
using reference::TRecordingWindow;
using test_support::ErrorTextOf;
using test_support::FilesOf;
using test_support::LockIfFree;
using test_support::NamesIn;
using test_support::RunInChild;
using test_support::TChildResult;
using test_support::TTempDir;
using test_support::WriteTextFile;

const std::vector<std::string> kLines{"; IF: 10.000000", "           retlw      00Fh"};
const std::string kBytes = "; IF: 10.000000\r\n           retlw      00Fh\r\n";

TEST(ReplaceFile, KeepsTheOldModeAndGivesNewFilesTheUmasksMode) {
    const TTempDir dir;
    dir.Write("old.inc", "old\r\n");
    fs::permissions(dir.path() / "old.inc", fs::perms(0604));
    const mode_t saved = ::umask(027);
    WriteTextFile(dir.path() / "old.inc", kLines);
    WriteTextFile(dir.path() / "new.inc", kLines);
    ::umask(saved);
    EXPECT_EQ(fs::status(dir.path() / "old.inc").permissions(), fs::perms(0604));
    EXPECT_EQ(fs::status(dir.path() / "new.inc").permissions(), fs::perms(0640));
    EXPECT_EQ(dir.Read("old.inc"), kBytes);
    EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"new.inc", "old.inc"}));
}

TEST(ReplaceFile, WhatIsNotARegularFileIsRefusedAtOnceAndLeftAsItIs) {
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::string text;
        fs::file_type type;
    } cases[] = {
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "Not a regular file", fs::file_type::fifo},
        {"socket",
         [](const fs::path& p) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, p.c_str(), sizeof address.sun_path - 1);
             ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
         },
         "Not a regular file", fs::file_type::socket},
        {"directory", [](const fs::path& p) { fs::create_directory(p); }, "Is a directory",
         fs::file_type::directory},
    };
    for (const auto& c : cases) {
        const TTempDir dir;
        const fs::path file = dir.path() / "iftable.inc";
        c.make(file);
        // A FIFO opened for writing would wait for a reader: the child must not hang.
        const TChildResult child = RunInChild(
            [&] {
                try {
                    WriteTextFile(file, kLines);
                } catch (const TCalcError& e) {
                    return e.Text() == c.text && e.Path() == file.string() ? 0 : 1;
                }
                return 2;
            },
            std::chrono::seconds(5));
        EXPECT_FALSE(child.timedOut) << c.what;
        EXPECT_EQ(child.exitCode, 0) << c.what;
        EXPECT_EQ(fs::symlink_status(file).type(), c.type) << c.what;
        EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"iftable.inc"}) << c.what;
    }
}

TEST(ReplaceFile, ALinkStaysALinkAndTheFileItPointsToIsReplaced) {
    const TTempDir firmware;
    const TTempDir run;
    firmware.Write("delay.inc", "old\r\n");
    const fs::path target = firmware.path() / "delay.inc";
    fs::create_symlink(target, run.path() / "z4led.inc");
    WriteTextFile(run.path() / "z4led.inc", kLines);
    EXPECT_TRUE(fs::is_symlink(run.path() / "z4led.inc"));
    EXPECT_EQ(fs::read_symlink(run.path() / "z4led.inc"), target);
    EXPECT_EQ(firmware.Read("delay.inc"), kBytes);
    EXPECT_EQ(NamesIn(firmware.path()), std::vector<std::string>{"delay.inc"});
    EXPECT_EQ(NamesIn(run.path()), std::vector<std::string>{"z4led.inc"});
}

TEST(ReplaceFile, ADanglingLinkCreatesTheFileWhereItPoints) {
    const TTempDir dir;
    fs::create_directory(dir.path() / "sub");
    fs::create_symlink("sub/made.inc", dir.path() / "iftable.inc");
    WriteTextFile(dir.path() / "iftable.inc", kLines);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "iftable.inc"));
    EXPECT_EQ(test_support::ReadFileBytes(dir.path() / "sub" / "made.inc"), kBytes);
}

TEST(ReplaceFile, AFolderThatTakesNoNewFilesStillLetsItsWritableFilesBeWritten) {
    const TTempDir dir;
    dir.Write("iftable.inc", "old\r\n");
    const auto inode = [&] {
        struct stat st {};
        ::stat((dir.path() / "iftable.inc").c_str(), &st);
        return st.st_ino;
    };
    const ino_t before = inode();
    const test_support::TWriteProtect protect(dir.path());
    if (!protect.Active()) {
        GTEST_SKIP() << "cannot make a folder refuse new files: " << protect.Why();
    }
    WriteTextFile(dir.path() / "iftable.inc", kLines);
    EXPECT_EQ(dir.Read("iftable.inc"), kBytes);
    EXPECT_EQ(inode(), before); // written in place, not replaced
    // Without a file to write, the folder's refusal is the error.
    EXPECT_EQ(ErrorTextOf([&] { WriteTextFile(dir.path() / "t1234led.inc", kLines); }),
              "File access denied");
}

// The default run into `dir`, in a child that a file-size limit of 20 bytes kills (its signal
// keeps its default action) in the middle of its first write.
TChildResult KilledInTheMiddleOfAWrite(const fs::path& dir) {
    return RunInChild([&] {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{20, 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        TRecordingWindow window;
        RunCalculation(TCalcRequest{}, window, dir);
        return 0;
    });
}

// The names the default project's run writes, with `others`, sorted as NamesIn gives them.
std::vector<std::string> SortedFilesAnd(std::vector<std::string> others) {
    const std::vector<std::string> files = FilesOf(kAllLed);
    others.insert(others.end(), files.begin(), files.end());
    std::sort(others.begin(), others.end());
    return others;
}

// A run killed in the middle of writing leaves the old file and at worst a hidden temporary,
// which the next run clears.
TEST(ReplaceFile, AKillInTheMiddleOfAWriteLeavesTheOldBytes) {
    const TTempDir dir;
    dir.Write("iftable.inc", "old\r\n");
    const TChildResult killed = KilledInTheMiddleOfAWrite(dir.path());
    EXPECT_EQ(killed.signal, SIGXFSZ);
    EXPECT_EQ(dir.Read("iftable.inc"), "old\r\n");
    const std::vector<std::string> left = NamesIn(dir.path());
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(IsTemporaryNameOf(left.front(), "iftable.inc")) << left.front();

    TRecordingWindow window;
    RunCalculation(TCalcRequest{}, window, dir.path());
    EXPECT_EQ(NamesIn(dir.path()), SortedFilesAnd({}));
    EXPECT_TRUE(dir.Read("iftable.inc").starts_with("; IF: 10.000000\r\n"));
}

// How often the folder `dir` was read from start to end while `body` ran: every read of a
// folder raises an access event on it (one for a read in many steps, since the same event
// queued twice in a row counts once, and its open and close come in between two reads).
int FolderReadsDuring(const fs::path& dir, const std::function<void()>& body) {
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, dir.c_str(), IN_ACCESS | IN_OPEN | IN_CLOSE) < 0) {
        ADD_FAILURE() << "inotify: " << std::strerror(errno);
        return -1;
    }
    body();
    int reads = 0;
    alignas(inotify_event) char buffer[65536];
    for (ssize_t size; (size = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            // The folder's own events have no name; its files' do.
            if (event->len == 0 && (event->mask & IN_ACCESS) != 0) {
                ++reads;
            }
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    return reads;
}

// A run reads its folder once to clear a killed run's leftovers, however often it locks it.
TEST(ReplaceFile, ARunReadsItsFolderOnce) {
    TCalcRequest twoBand;
    twoBand.projectIndex = 1; // four files, with notices in between
    for (const TFolderLocking locking :
         {TFolderLocking::WholeRun, TFolderLocking::BetweenNotices}) {
        const TTempDir dir;
        for (int i = 0; i < 3000; ++i) { // more than one step of reading
            dir.Write("other" + std::to_string(i), "");
        }
        dir.Write(".z4led.inc.cadrimo-abc123", "left\r\n");
        TRecordingWindow window;
        EXPECT_EQ(FolderReadsDuring(dir.path(),
                                    [&] { RunCalculation(twoBand, window, dir.path(), locking); }),
                  1);
        EXPECT_FALSE(fs::exists(dir.path() / ".z4led.inc.cadrimo-abc123"));
        EXPECT_TRUE(fs::exists(dir.path() / "t123uled.inc"));
    }
    // The count sees a second read.
    const TTempDir dir;
    EXPECT_EQ(FolderReadsDuring(dir.path(),
                                [&] {
                                    NamesIn(dir.path());
                                    NamesIn(dir.path());
                                }),
              2);
}

// The temporary's name is longer than the file's: where that would pass the longest file name
// or path the system takes, though the file's own fits, it is cut short, and the next run still
// knows it as a leftover.
TEST(ReplaceFile, PathsThatFitAreWrittenThoughTheirTemporaryWouldNot) {
    const TTempDir base;
    // The longest include file's path, t1234led.inc in `deep`, is as long as a path may be.
    fs::path deep = base.path();
    const std::size_t longest = PATH_MAX - 1 - std::string("/t1234led.inc").size();
    while (deep.string().size() < longest) {
        const std::size_t room = longest - deep.string().size() - 1;
        deep /= std::string(std::min<std::size_t>(room, 200), 'd');
    }
    ASSERT_EQ(deep.string().size(), longest);
    fs::create_directories(deep);
    TRecordingWindow window;
    EXPECT_EQ(ErrorTextOf([&] { RunCalculation(TCalcRequest{}, window, deep); }), "");
    EXPECT_EQ(NamesIn(deep), SortedFilesAnd({}));

    // A link to a name as long as a name may be; a run killed while writing it leaves its
    // temporary, which the next run removes.
    const TTempDir dir;
    const std::string name(NAME_MAX, 'n');
    dir.Write(name, "old\r\n");
    fs::create_symlink(name, dir.path() / "iftable.inc");
    const TChildResult killed = KilledInTheMiddleOfAWrite(dir.path());
    EXPECT_EQ(killed.signal, SIGXFSZ);
    EXPECT_EQ(dir.Read(name), "old\r\n");
    const std::vector<std::string> left = NamesIn(dir.path());
    ASSERT_EQ(left.size(), 3u);
    EXPECT_LE(left.front().size(), std::size_t{NAME_MAX});
    EXPECT_TRUE(IsTemporaryNameOf(left.front(), name)) << left.front();

    EXPECT_EQ(ErrorTextOf([&] { RunCalculation(TCalcRequest{}, window, dir.path()); }), "");
    EXPECT_EQ(NamesIn(dir.path()), SortedFilesAnd({name}));
    EXPECT_TRUE(dir.Read(name).starts_with("; IF: 10.000000\r\n"));
}

TEST(ReplaceFile, AFileSizeLimitIsAnErrorThatKeepsTheOldFile) {
    const TTempDir dir;
    dir.Write("iftable.inc", "old\r\n");
    const TChildResult child = RunInChild([&] {
        TreatFileSizeLimitAsError();
        const rlimit limit{20, 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return ErrorTextOf([&] { WriteTextFile(dir.path() / "iftable.inc", kLines); }) ==
                       std::strerror(EFBIG)
                   ? 0
                   : 1;
    });
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_EQ(dir.Read("iftable.inc"), "old\r\n");
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"iftable.inc"});
}

// A small file system that fills up in the middle of a run.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        }
        mounted = true;
    }
    void TearDown() override {
        if (mounted) {
            ::umount2(dir.path().c_str(), MNT_DETACH);
        }
    }

    TTempDir dir;
    bool mounted = false;
};

TEST_F(FullDisk, TheFileThatDoesNotFitLeavesTheOldFilesAndNoTemporary) {
    dir.Write("t1234led.inc", "old T\r\n");
    dir.Write("z4led.inc", "old Z\r\n");
    // One page left: the new IF table takes it, the timing file finds none.
    test_support::FillLeaving(dir.path() / "filler", 1);
    TRecordingWindow window;
    try {
        RunCalculation(TCalcRequest{}, window, dir.path());
        ADD_FAILURE() << "the run succeeded";
    } catch (const TCalcError& e) {
        EXPECT_EQ(e.Text(), std::strerror(ENOSPC));
        EXPECT_EQ(e.Path(), (dir.path() / "t1234led.inc").string());
    }
    EXPECT_TRUE(dir.Read("iftable.inc").starts_with("; IF: 10.000000\r\n"));
    EXPECT_EQ(dir.Read("t1234led.inc"), "old T\r\n");
    EXPECT_EQ(dir.Read("z4led.inc"), "old Z\r\n");
    // The files the test left and the one the run wrote before the disk was full.
    EXPECT_EQ(NamesIn(dir.path()),
              (std::vector<std::string>{"filler", "iftable.inc", "t1234led.inc", "z4led.inc"}));
}

// Records whether the run's folder was locked at each write and at each notice.
class TLockProbe final : public TRecordingWindow {
public:
    explicit TLockProbe(fs::path dir) : dir_(std::move(dir)) {}

    void ShowNotice(const std::string& text) override {
        TRecordingWindow::ShowNotice(text);
        seen.push_back(std::string("notice ") + (Locked() ? "locked" : "free"));
    }
    void FileReported(const TFileReport& report) override {
        seen.push_back(report.name + (Locked() ? " locked" : " free"));
    }

    std::vector<std::string> seen;

private:
    bool Locked() const {
        TDirectoryLock probe;
        return !LockIfFree(probe, dir_);
    }
    fs::path dir_;
};

// A comparison takes the lock as a write does, so it never sees a half-replaced set; a run that
// only records its files touches nothing in the folder, the lock included.
TEST(FolderLock, HeldOverTheWritesAndOverTheNoticesOnlyWhenTheRunSaysSo) {
    TCalcRequest twoBand;
    twoBand.projectIndex = 1;
    using Seen = std::vector<std::string>;
    // Each band's files, then its notice.
    const auto seen = [](const std::string& writes, const std::string& notices) {
        const std::vector<std::string> files = FilesOf(1);
        const std::size_t firstBand = FilesOf(1, TFileBand::First).size();
        Seen s;
        for (std::size_t i = 0; i < files.size(); ++i) {
            s.push_back(files[i] + " " + writes);
            if (i + 1 == firstBand || i + 1 == files.size()) {
                s.push_back("notice " + notices);
            }
        }
        return s;
    };
    const Seen wholeRun = seen("locked", "locked");
    const struct {
        TFolderLocking locking;
        TFolderMode mode;
        Seen seen;
    } cases[] = {
        {TFolderLocking::WholeRun, TFolderMode::Write, wholeRun},
        {TFolderLocking::BetweenNotices, TFolderMode::Write, seen("locked", "free")},
        {TFolderLocking::WholeRun, TFolderMode::Check, wholeRun},
        {TFolderLocking::WholeRun, TFolderMode::DryRun, seen("free", "free")},
    };
    for (const auto& c : cases) {
        const TTempDir dir;
        TLockProbe window(dir.path());
        RunCalculation(twoBand, window, dir.path(), c.locking, c.mode);
        EXPECT_EQ(window.seen, c.seen);
        // Nothing is left locked once the run is over.
        TDirectoryLock after;
        EXPECT_TRUE(LockIfFree(after, dir.path()));
    }
}

// The include files of the open folder `fd`, sorted.
std::vector<std::string> IncludeFilesIn(int fd) {
    return NamesIn("/proc/self/fd/" + std::to_string(fd));
}

// A run opens its folder once: swapped with another folder while runs go on, every run leaves
// all its files in the one it opened, whichever name that has by then.
TEST(FolderLock, ARunsFilesStayInTheFolderItOpenedWhileThatIsSwapped) {
    const TTempDir base;
    const fs::path a = base.path() / "a";
    const fs::path b = base.path() / "b";
    fs::create_directory(a);
    fs::create_directory(b);
    const TFd first(::open(a.c_str(), O_RDONLY | O_DIRECTORY));
    const TFd second(::open(b.c_str(), O_RDONLY | O_DIRECTORY));
    ASSERT_TRUE(first.valid() && second.valid());
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop) {
            ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
        }
    });
    const std::vector<std::string> set = SortedFilesAnd({});
    int split = 0;
    for (int run = 0; run < 100; ++run) {
        TRecordingWindow window;
        RunCalculation(TCalcRequest{}, window, a);
        const std::vector<std::string> inFirst = IncludeFilesIn(first.get());
        const std::vector<std::string> inSecond = IncludeFilesIn(second.get());
        if (!(inFirst == set && inSecond.empty()) && !(inFirst.empty() && inSecond == set)) {
            ++split;
        }
        for (const std::string& name : set) {
            ::unlinkat(first.get(), name.c_str(), 0);
            ::unlinkat(second.get(), name.c_str(), 0);
        }
    }
    stop = true;
    swapper.join();
    EXPECT_EQ(split, 0) << "runs whose files are not all in one folder";
}

} // namespace
} // namespace cadrimo
