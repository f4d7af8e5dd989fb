// Include files in folders other users share: links they planted are not followed, what they
// own is left alone, and a replacement keeps who may use the file. Runs as root and acts as
// the other users in child processes.
#include "calc/calc_error.h"
#include "calc/run/calculation_run.h"
#include "output/text_file.h"
#include "reference/recording_window.h"
#include "support/file_faults.h"
#include "support/other_user.h"
#include "support/single_writes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace cadrimo {
namespace {

namespace fs = std::filesystem;
using reference::TRecordingWindow;
using test_support::NamesIn;
using test_support::Nobody;
using test_support::RunAs;
using test_support::RunInChild;
using test_support::TTempDir;
using test_support::TUser;

constexpr const char* kIfTableStart = "; IF: 10.000000\r\n";

// The error of the default run into `dir` as "file: text"; "" when the run succeeds.
std::string RunError(const fs::path& dir) {
    TRecordingWindow window;
    try {
        RunCalculation(TCalcRequest{}, window, dir);
        return "";
    } catch (const TCalcError& e) {
        return e.Path() + ": " + e.Text();
    }
}

// 0 when the default run into `dir` ends with `expected` ("" for success); the error on
// standard error otherwise, for the test's log.
int RunExpecting(const fs::path& dir, const std::string& expected) {
    const std::string error = RunError(dir);
    if (error != expected) {
        std::cerr << "the run gave '" << error << "', not '" << expected << "'\n";
        return 1;
    }
    return 0;
}

struct stat StatOf(const fs::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

void MakeFolder(const fs::path& path, mode_t mode, uid_t uid = 0, gid_t gid = 0) {
    fs::create_directory(path);
    ASSERT_EQ(::chown(path.c_str(), uid, gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

void MakeFile(const fs::path& path, const std::string& bytes, mode_t mode, uid_t uid = 0,
              gid_t gid = 0) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    ASSERT_EQ(::chown(path.c_str(), uid, gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// A link made by `user`, as another user of the machine would plant it.
void PlantLink(const TUser& user, const std::string& target, const fs::path& link) {
    ASSERT_EQ(
        RunAs(user, [&] { return ::symlink(target.c_str(), link.c_str()) == 0 ? 0 : 1; }).exitCode,
        0)
        << link;
}

// Makes `base` a folder everyone may enter, with a folder only root may read ("secret", holding
// "victim" and an empty "stdout") and a sticky, world-writable one like /tmp ("shared").
void MakeSecretAndShared(const fs::path& base) {
    fs::permissions(base, fs::perms(0755));
    MakeFolder(base / "secret", 0700);
    MakeFile(base / "secret" / "victim", "victim\n", 0600);
    MakeFile(base / "secret" / "stdout", "", 0600);
    MakeFolder(base / "shared", 01777);
}

// The secret folder as MakeSecretAndShared left it.
void ExpectSecretUntouched(const fs::path& secret) {
    EXPECT_EQ(test_support::ReadFileBytes(secret / "victim"), "victim\n");
    EXPECT_EQ(NamesIn(secret), (std::vector<std::string>{"stdout", "victim"}));
    EXPECT_EQ(test_support::ReadFileBytes(secret / "stdout"), "");
}

class SharedFolder : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = test_support::WhyNoOtherUsers(); !why.empty()) {
            GTEST_SKIP() << why;
        }
        MakeSecretAndShared(base.path());
    }

    TTempDir base;
    const fs::path secret = base.path() / "secret";
    const fs::path shared = base.path() / "shared";
};

TEST_F(SharedFolder, LinksAnotherUserPlantedAreNotFollowed) {
    const TUser nobody = Nobody();
    const struct {
        const char* what;
        // Plants the links in `shared` that lead its "iftable.inc" astray.
        std::function<void(const fs::path& shared, const fs::path& secret)> plant;
    } cases[] = {
        {"a link to a file only root may write",
         [&](const fs::path& s, const fs::path& x) {
             PlantLink(nobody, x / "victim", s / "iftable.inc");
         }},
        {"a dangling link into a folder only root may write",
         [&](const fs::path& s, const fs::path& x) {
             PlantLink(nobody, x / "new", s / "iftable.inc");
         }},
        {"a link to the run's standard output",
         [&](const fs::path& s, const fs::path&) {
             PlantLink(nobody, "/proc/self/fd/1", s / "iftable.inc");
         }},
        {"a planted link in the folder part of root's own link",
         [&](const fs::path& s, const fs::path& x) {
             PlantLink(nobody, x.string(), s / "hop");
             fs::create_symlink(s / "hop" / "victim", s / "iftable.inc");
         }},
        {"a planted link as the second hop of root's own link",
         [&](const fs::path& s, const fs::path& x) {
             PlantLink(nobody, x / "victim", s / "second");
             fs::create_symlink("second", s / "iftable.inc");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TTempDir b;
        MakeSecretAndShared(b.path());
        const fs::path x = b.path() / "secret";
        const fs::path s = b.path() / "shared";
        c.plant(s, x);
        const std::vector<std::string> planted = NamesIn(s);
        const int code =
            RunInChild([&] {
                const int out = ::open((x / "stdout").c_str(), O_WRONLY);
                ::dup2(out, 1);
                return RunExpecting(s, (s / "iftable.inc").string() + ": File access denied");
            }).exitCode;
        EXPECT_EQ(code, 0);
        ExpectSecretUntouched(x);
        EXPECT_EQ(NamesIn(s), planted); // nothing written, nothing left
    }
}

TEST_F(SharedFolder, TrustedLinksAreFollowed) {
    const TUser root{0, 0, {0}};
    const TUser nobody = Nobody();
    const fs::path open = base.path() / "open";
    MakeFolder(open, 0777);
    const struct {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        TUser planter;
        TUser runner;
    } cases[] = {
        {"root's own link in the shared folder", 01777, 0, root, root},
        {"the link of the sticky folder's owner", 01777, nobody.uid, nobody, root},
        {"another user's link in a folder that is not sticky", 0777, 0, nobody, root},
        {"the running user's own link", 01777, 0, nobody, nobody},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = base.path() / ("folder" + std::to_string(++n));
        const fs::path target = open / ("target" + std::to_string(n) + ".inc");
        MakeFolder(folder, c.folderMode, c.folderOwner);
        MakeFile(target, "old\r\n", 0666);
        PlantLink(c.planter, target.string(), folder / "iftable.inc");
        EXPECT_EQ(RunAs(c.runner, [&] { return RunExpecting(folder, ""); }).exitCode, 0);
        EXPECT_TRUE(fs::is_symlink(folder / "iftable.inc"));
        EXPECT_TRUE(test_support::ReadFileBytes(target).starts_with(kIfTableStart));
    }
}

TEST_F(SharedFolder, CleanupRemovesOnlyTheRunsOwnLeftovers) {
    const TUser nobody = Nobody();
    ASSERT_EQ(RunAs(nobody,
                    [&] {
                        const fs::path path = shared / ".iftable.inc.cadrimo-aaaaaa";
                        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
                        return fd >= 0 ? 0 : 1;
                    })
                  .exitCode,
              0);
    fs::create_symlink(secret / "victim", shared / ".t1234led.inc.cadrimo-bbbbbb");
    ASSERT_EQ(::mkfifo((shared / ".z4led.inc.cadrimo-cccccc").c_str(), 0600), 0);
    MakeFile(shared / ".iftable.inc.cadrimo-dddddd", "second name\n", 0600);
    fs::create_hard_link(shared / ".iftable.inc.cadrimo-dddddd", shared / "kept");
    MakeFile(shared / ".z4led.inc.cadrimo-eeeeee", "own leftover\n", 0600);

    EXPECT_EQ(RunError(shared), "");
    EXPECT_EQ(NamesIn(shared), (std::vector<std::string>{
                                   ".iftable.inc.cadrimo-aaaaaa", ".iftable.inc.cadrimo-dddddd",
                                   ".t1234led.inc.cadrimo-bbbbbb", ".z4led.inc.cadrimo-cccccc",
                                   "iftable.inc", "kept", "t1234led.inc", "z4led.inc"}));
    ExpectSecretUntouched(secret);
}

// The stored form of an access ACL: the owner rwx, `uid` rw-, the group r-x, mask rwx, others
// r-x.
std::string AclGivingWriteTo(uid_t uid) {
    struct Entry {
        std::uint16_t tag, perm;
        std::uint32_t id;
    };
    const std::uint32_t none = 0xFFFFFFFF;
    const Entry entries[] = {
        {0x01, 7, none}, {0x02, 6, uid}, {0x04, 5, none}, {0x10, 7, none}, {0x20, 5, none}};
    std::string bytes(4, '\0');
    bytes[0] = 2; // version
    bytes.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return bytes;
}

std::string AttributeOf(const fs::path& path, const char* name) {
    char value[256];
    const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(size));
}

TEST_F(SharedFolder, AReplacementKeepsAclAndAttributesButNoSetuidBit) {
    const fs::path file = base.path() / "iftable.inc";
    MakeFile(file, "old\r\n", 0755);
    const std::string acl = AclGivingWriteTo(Nobody().uid);
    if (::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
        ::setxattr(file.c_str(), "user.origin", "bench", 5, 0) != 0) {
        GTEST_SKIP() << "this file system takes no ACL or user attribute: " << std::strerror(errno);
    }
    ASSERT_EQ(::chmod(file.c_str(), 04775), 0);
    const ino_t before = StatOf(file).st_ino;
    test_support::WriteTextFile(file, {"; IF: 10.000000"});
    EXPECT_NE(StatOf(file).st_ino, before); // replaced, not written in place
    EXPECT_EQ(StatOf(file).st_mode & 07777, 0775u);
    EXPECT_EQ(AttributeOf(file, "system.posix_acl_access"), acl);
    EXPECT_EQ(AttributeOf(file, "user.origin"), "bench");
    EXPECT_EQ(test_support::ReadFileBytes(file), kIfTableStart);
}

// A folder a group shares, without setgid: one member's run over another member's files.
TEST_F(SharedFolder, AGroupMembersFilesKeepTheirGroupModeAndUse) {
    const std::optional<TUser> owner = test_support::SystemUser();
    if (!owner) {
        GTEST_SKIP() << "no user 'daemon' in the user database";
    }
    constexpr gid_t kOtherGroup = 61234; // a group the owner is not in
    const struct {
        const char* what;
        gid_t group;
        mode_t folderMode;
        std::vector<gid_t> writerGroups;
        bool replaced;
    } cases[] = {
        {"the group lets the old owner write: replaced", owner->gid, 0775, {owner->gid}, true},
        {"the old owner is not in the group: written in place",
         kOtherGroup,
         0775,
         {kOtherGroup},
         false},
        {"the writer is not in the group: written in place", owner->gid, 0777, {}, false},
    };
    const char* names[] = {"iftable.inc", "t1234led.inc", "z4led.inc"};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = base.path() / ("proj" + std::to_string(++n));
        MakeFolder(folder, c.folderMode, 0, c.group);
        std::vector<ino_t> inodes;
        for (const char* name : names) {
            MakeFile(folder / name, "old\r\n", 0664 | (c.folderMode & 02), owner->uid, c.group);
            inodes.push_back(StatOf(folder / name).st_ino);
        }
        const TUser writer = Nobody(c.writerGroups);
        EXPECT_EQ(RunAs(writer, [&] { return RunExpecting(folder, ""); }).exitCode, 0);
        for (std::size_t i = 0; i < std::size(names); ++i) {
            const struct stat st = StatOf(folder / names[i]);
            EXPECT_EQ(st.st_gid, c.group) << names[i];
            EXPECT_EQ(st.st_mode & 07777, 0664u | (c.folderMode & 02)) << names[i];
            EXPECT_EQ(st.st_ino != inodes[i], c.replaced) << names[i];
            EXPECT_EQ(st.st_uid, c.replaced ? writer.uid : owner->uid) << names[i];
        }
        EXPECT_TRUE(test_support::ReadFileBytes(folder / "iftable.inc").starts_with(kIfTableStart));
        // The old owner's next run still writes them.
        EXPECT_EQ(RunAs(*owner, [&] { return RunExpecting(folder, ""); }).exitCode, 0);
        EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{names[0], names[1], names[2]}));
    }
}

// Written in place (the user may change the file but not add one to its folder), a write that
// fails leaves the old bytes.
TEST_F(SharedFolder, AFailedWriteInPlaceLeavesTheOldBytes) {
    const TUser nobody = Nobody();
    // Longer than a page, so that a full file system fails it after the first.
    const std::vector<std::string> lines(3, std::string(5000, ';'));
    const struct {
        const char* what;
        bool fullDisk;
        std::string error;
    } cases[] = {
        {"a file-size limit", false, std::strerror(EFBIG)},
        {"a full file system", true, std::strerror(ENOSPC)},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = base.path() / ("fixed" + std::to_string(++n));
        fs::create_directory(folder);
        if (c.fullDisk && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
            std::cout << "skipped: cannot mount a tmpfs here: " << std::strerror(errno) << "\n";
            continue;
        }
        MakeFolder(folder, 0755);
        const fs::path file = folder / "iftable.inc";
        MakeFile(file, "old\r\n", 0644, nobody.uid, nobody.gid);
        if (c.fullDisk) {
            test_support::FillLeaving(folder / "filler", 0);
        }
        const ino_t before = StatOf(file).st_ino;
        const int code = RunAs(nobody, [&] {
                             TreatFileSizeLimitAsError();
                             const rlimit limit{20, 20};
                             if (!c.fullDisk) {
                                 ::setrlimit(RLIMIT_FSIZE, &limit);
                             }
                             try {
                                 test_support::WriteTextFile(file, lines);
                             } catch (const TCalcError& e) {
                                 return e.Text() == c.error ? 0 : 1;
                             }
                             return 2;
                         }).exitCode;
        EXPECT_EQ(code, 0);
        EXPECT_EQ(test_support::ReadFileBytes(file), "old\r\n");
        EXPECT_EQ(StatOf(file).st_ino, before);
        if (c.fullDisk) {
            ::umount2(folder.c_str(), MNT_DETACH);
        }
    }
}

} // namespace
} // namespace cadrimo
