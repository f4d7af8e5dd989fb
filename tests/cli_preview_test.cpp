// cadrimo-calc's previews (--dry-run, --check, --print) in folders a write fails in, or only
// just succeeds in: the dry run gives what the real run then gives, and no preview touches the
// folder. Runs as root, and as the user nobody through setpriv.
#include "support/other_user.h"
#include "support/owned_files.h"
#include "support/process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace cadrimo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test_support::RunProcess;
using test_support::TProcessResult;
using test_support::TTempDir;
using test_support::TUser;
using Args = std::vector<std::string>;

// cadrimo-calc as the other users run it.
const fs::path& CalcForOtherUsers() {
    static const TTempDir dir;
    static const fs::path copy = test_support::CopyForOtherUsers(CADRIMO_CALC_PATH, dir.path());
    return copy;
}

// cadrimo-calc with `args` in `dir`, as `user` where one is given (else as the test's user).
TProcessResult Calc(Args args, const fs::path& dir, const std::optional<TUser>& user) {
    if (!user) {
        return RunProcess(CADRIMO_CALC_PATH, args, dir);
    }
    Args asUser{"--reuid=" + std::to_string(user->uid), "--regid=" + std::to_string(user->gid),
                "--clear-groups", CalcForOtherUsers().string()};
    asUser.insert(asUser.end(), args.begin(), args.end());
    return RunProcess("/usr/bin/setpriv", asUser, dir);
}

std::string StatLine(const fs::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_mode) + " " +
           std::to_string(st.st_uid);
}

// The folder's own status and every entry's, to show that nothing was created or changed.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> listing{{".", StatLine(dir)}};
    for (const auto& entry : fs::directory_iterator(dir)) {
        listing[entry.path().filename().string()] = StatLine(entry.path());
    }
    return listing;
}

// A read-only bind mount of a folder over itself, undone at the end.
class TReadOnlyMount {
public:
    explicit TReadOnlyMount(const fs::path& dir) : dir_(dir) {
        mounted_ = ::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0;
        if (!mounted_ || ::mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                                 nullptr) != 0) {
            why_ = std::strerror(errno);
        }
    }
    ~TReadOnlyMount() {
        if (mounted_) {
            ::umount2(dir_.c_str(), MNT_DETACH);
        }
    }
    TReadOnlyMount(const TReadOnlyMount&) = delete;
    TReadOnlyMount& operator=(const TReadOnlyMount&) = delete;

    // Why the folder is not read-only; "" once it is.
    const std::string& Why() const { return why_; }

private:
    fs::path dir_;
    bool mounted_ = false;
    std::string why_;
};

TEST(CalcPreview, ADryRunFailsAsTheRunDoesAndNoPreviewTouchesTheFolder) {
    if (const std::string why = test_support::WhyNoOtherUsers(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const TUser nobody = test_support::Nobody();
    const struct {
        const char* name;
        // Prepares the folder, which its parent lets everyone search.
        std::function<void(const fs::path&)> prepare;
        bool readOnlyMount;
        std::optional<TUser> runner;
        int runStatus;
        std::string runError; // the real run's standard error
        int checkStatus;
    } cases[] = {
        {"a read-only mount", [](const fs::path&) {}, true, std::nullopt, 2,
         "cadrimo-calc: error: iftable.inc: File access denied\n", 1},
        {"a 0555 folder of another user",
         [](const fs::path& d) { fs::permissions(d, fs::perms(0555)); }, false, nobody, 2,
         "cadrimo-calc: error: iftable.inc: File access denied\n", 1},
        {"a FIFO",
         [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "z4led.inc").c_str(), 0644), 0); }, false,
         std::nullopt, 2, "cadrimo-calc: error: z4led.inc: Not a regular file\n", 2},
        {"a folder in a file's place",
         [](const fs::path& d) { fs::create_directory(d / "t1234led.inc"); }, false, std::nullopt,
         2, "cadrimo-calc: error: t1234led.inc: Is a directory\n", 2},
        {"a link another user planted in a shared folder",
         [&](const fs::path& d) {
             fs::permissions(d, fs::perms(01777));
             const fs::path link = d / "z4led.inc";
             ASSERT_EQ(test_support::RunAs(
                           nobody, [&] { return ::symlink("/etc/cadrimo-planted", link.c_str()); })
                           .exitCode,
                       0);
         },
         false, std::nullopt, 2,
         "cadrimo-calc: error: z4led.inc: File access denied\n"
         "cadrimo-calc: z4led.inc: a link of user nobody in a folder others may write: not "
         "followed\n",
         2},
        // Writable but not readable: replaced where the rights carry over exactly, else
        // refused, as its old bytes could not be put back after a failed write in place.
        {"the user's own file it may not read",
         [&](const fs::path& d) {
             fs::permissions(d, fs::perms(0777));
             test_support::MakeFile(d / "z4led.inc", "old\r\n", 0200, nobody.uid, nobody.gid);
         },
         false, nobody, 0, "", 2},
        {"a file of root's group it may write but not read",
         [&](const fs::path& d) {
             fs::permissions(d, fs::perms(0777));
             test_support::MakeFile(d / "z4led.inc", "old\r\n", 0622, 0, 0);
         },
         false, nobody, 2, "cadrimo-calc: error: z4led.inc: File access denied\n", 2},
        {"a file of its group that only the group may write",
         [&](const fs::path& d) {
             fs::permissions(d, fs::perms(0777));
             test_support::MakeFile(d / "z4led.inc", "old\r\n", 0620, 0, nobody.gid);
         },
         false, nobody, 2, "cadrimo-calc: error: z4led.inc: File access denied\n", 2},
        {"root and another user's read-only file",
         [&](const fs::path& d) {
             test_support::MakeFile(d / "z4led.inc", "old\r\n", 0400, nobody.uid, nobody.gid);
         },
         false, std::nullopt, 0, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TTempDir parent;
        fs::permissions(parent.path(), fs::perms(0755));
        const fs::path dir = parent.path() / "fw";
        fs::create_directory(dir);
        c.prepare(dir);
        std::optional<TReadOnlyMount> readOnly;
        if (c.readOnlyMount) {
            readOnly.emplace(dir);
            if (!readOnly->Why().empty()) {
                std::cout << "skipped " << c.name << ": " << readOnly->Why() << "\n";
                continue;
            }
        }
        const auto before = Snapshot(dir);

        const TProcessResult dry = Calc({"--dry-run"}, dir, c.runner);
        const json dryJson = json::parse(Calc({"--dry-run", "--json"}, dir, c.runner).out);
        const TProcessResult check = Calc({"--check"}, dir, c.runner);
        const TProcessResult print = Calc({"--print", "t1234led.inc"}, dir, c.runner);
        EXPECT_EQ(Snapshot(dir), before);

        const TProcessResult run = Calc({}, dir, c.runner);
        EXPECT_EQ(run.exitCode, c.runStatus);
        // The error's lines; a run then names the files it wrote before, a dry run none.
        const std::string errorLines =
            run.err.substr(0, run.err.find("cadrimo-calc: written before the error:"));
        EXPECT_EQ(errorLines, c.runError);
        EXPECT_EQ(dry.exitCode, run.exitCode);
        EXPECT_EQ(dry.err, errorLines + "cadrimo-calc: nothing written (--dry-run)\n");
        if (run.exitCode == 0) {
            EXPECT_TRUE(dry.out.starts_with(run.out)) << dry.out;
            EXPECT_EQ(dryJson.at("error"), nullptr);
        } else {
            EXPECT_EQ(dry.out, run.out);
            // The document gives the error, and the file it is about as the last one, failed.
            const json& files = dryJson.at("files");
            ASSERT_FALSE(files.empty());
            const json& failed = files.back();
            EXPECT_EQ(failed.at("state"), "failed");
            EXPECT_EQ(failed.at("path"), dryJson.at("error").at("file"));
            EXPECT_EQ("cadrimo-calc: error: " + failed.at("path").get<std::string>() + ": " +
                          failed.at("error").get<std::string>() + "\n",
                      run.err.substr(0, run.err.find('\n') + 1));
        }
        // The comparison reads the folder as before: what is missing or stale, or the file it
        // cannot compare; --print looks at nothing.
        EXPECT_EQ(check.exitCode, c.checkStatus) << check.err;
        EXPECT_EQ(print.exitCode, 0) << print.err;
        EXPECT_TRUE(print.out.starts_with("T1 ")) << print.out;
    }
}

} // namespace
} // namespace cadrimo
