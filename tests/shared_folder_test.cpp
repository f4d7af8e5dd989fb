// Include files in folders other users share: links they planted are not followed, what they
// own is left alone, and a replacement keeps who may use the file. Runs as root and acts as
// the other users in child processes.
#include "calc/calc_error.h"
#include "calc/run/calculation_run.h"
#include "output/text_file.h"
#include "reference/recording_window.h"
#include "support/file_faults.h"
#include "support/other_user.h"
#include "support/owned_files.h"
#include "support/run_files.h"
#include "support/single_writes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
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
using test_support::FilesOf;
using test_support::MakeFile;
using test_support::MakeFolder;
using test_support::NamesIn;
using test_support::Nobody;
using test_support::RunAs;
using test_support::RunInChild;
using test_support::StatOf;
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
        mode_t folderMode; // given once the link is there
        uid_t folderOwner;
        TUser planter;
        TUser runner;
    } cases[] = {
        {"root's own link in the shared folder", 01777, 0, root, root},
        {"root's link in another user's open folder", 0777, nobody.uid, root, nobody},
        {"another user's link in a folder no one else may write", 0755, 0, nobody, root},
        {"the running user's own link", 01777, 0, nobody, nobody},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = base.path() / ("folder" + std::to_string(++n));
        const fs::path target = open / ("target" + std::to_string(n) + ".inc");
        MakeFolder(folder, 01777, c.folderOwner);
        MakeFile(target, "old\r\n", 0666);
        PlantLink(c.planter, target.string(), folder / "iftable.inc");
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        EXPECT_EQ(RunAs(c.runner, [&] { return RunExpecting(folder, ""); }).exitCode, 0);
        EXPECT_TRUE(fs::is_symlink(folder / "iftable.inc"));
        EXPECT_TRUE(test_support::ReadFileBytes(target).starts_with(kIfTableStart));
    }
}

// nobody's own folder "attacker" in `base`, whose folders fw and a/fw each hold nobody's link
// iftable.inc to the secret victim, for a run that got in to find.
void MakeAttackersFolder(const fs::path& base, const TUser& attacker) {
    const fs::path folder = base / "attacker";
    for (const fs::path& dir : {folder, folder / "fw", folder / "a", folder / "a" / "fw"}) {
        MakeFolder(dir, 0755, attacker.uid, attacker.gid);
    }
    for (const fs::path& dir : {folder / "fw", folder / "a" / "fw"}) {
        PlantLink(attacker, (base / "secret" / "victim").string(), dir / "iftable.inc");
    }
}

// A file as it was made: its bytes and its owner.
struct TUntouched {
    fs::path file;
    std::string bytes;
    uid_t owner;
};

// What other users put on the way to the run's folder, or in it, is refused: the run fails with
// "File access denied" naming the folder or the file, and changes nothing anywhere.
TEST_F(SharedFolder, WhatAnotherUserPutOnTheWayOrInTheFolderIsRefused) {
    const TUser root{0, 0, {0}};
    const TUser nobody = Nobody();
    const std::optional<TUser> third = test_support::SystemUser();
    if (!third) {
        GTEST_SKIP() << "no user 'daemon' in the user database";
    }
    struct TPlanted {
        fs::path dir;     // the run's folder
        fs::path refused; // what its error names
        std::vector<TUntouched> untouched;
    };
    const struct {
        const char* what;
        TUser runner;
        // Plants the entries in `b`, as MakeSecretAndShared and MakeAttackersFolder made it.
        std::function<TPlanted(const fs::path& b)> plant;
    } cases[] = {
        {"a planted link as the folder itself", root,
         [&](const fs::path& b) {
             PlantLink(nobody, (b / "secret").string(), b / "shared" / "work");
             return TPlanted{b / "shared" / "work", b / "shared" / "work", {}};
         }},
        {"a planted link one hop before the folder", root,
         [&](const fs::path& b) {
             PlantLink(nobody, (b / "attacker").string(), b / "shared" / "work");
             const fs::path dir = b / "shared" / "work" / "fw";
             return TPlanted{dir, dir, {}};
         }},
        {"a planted link two hops before the folder", root,
         [&](const fs::path& b) {
             PlantLink(nobody, (b / "attacker").string(), b / "shared" / "work");
             const fs::path dir = b / "shared" / "work" / "a" / "fw";
             return TPlanted{dir, dir, {}};
         }},
        {"a planted link in a shared folder another user owns", root,
         [&](const fs::path& b) {
             MakeFolder(b / "theirs", 01777, third->uid, third->gid);
             PlantLink(nobody, (b / "attacker").string(), b / "theirs" / "work");
             const fs::path dir = b / "theirs" / "work" / "fw";
             return TPlanted{dir, dir, {}};
         }},
        {"another user's include file in the shared folder", root,
         [&](const fs::path& b) {
             const fs::path file = b / "shared" / "iftable.inc";
             MakeFile(file, "planted\n", 0666, nobody.uid, nobody.gid);
             return TPlanted{b / "shared", file, {{file, "planted\n", nobody.uid}}};
         }},
        {"a hard link to a third user's file in the shared folder", nobody,
         [&](const fs::path& b) {
             MakeFolder(b / "open", 0755);
             const fs::path log = b / "open" / "log";
             MakeFile(log, "third\n", 0666, third->uid, third->gid);
             // As another user may where fs.protected_hardlinks is 0.
             fs::create_hard_link(log, b / "shared" / "iftable.inc");
             return TPlanted{
                 b / "shared", b / "shared" / "iftable.inc", {{log, "third\n", third->uid}}};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TTempDir b;
        MakeSecretAndShared(b.path());
        MakeAttackersFolder(b.path(), nobody);
        const TPlanted planted = c.plant(b.path());
        const std::vector<std::string> shared = NamesIn(b.path() / "shared");
        EXPECT_EQ(RunAs(c.runner,
                        [&] {
                            return RunExpecting(planted.dir,
                                                planted.refused.string() + ": File access denied");
                        })
                      .exitCode,
                  0);
        ExpectSecretUntouched(b.path() / "secret");
        EXPECT_EQ(NamesIn(b.path() / "shared"), shared);
        EXPECT_EQ(NamesIn(b.path() / "attacker" / "fw"), std::vector<std::string>{"iftable.inc"});
        for (const TUntouched& file : planted.untouched) {
            EXPECT_EQ(test_support::ReadFileBytes(file.file), file.bytes) << file.file;
            EXPECT_EQ(StatOf(file.file).st_uid, file.owner) << file.file;
        }
    }
}

// The folder's path is walked as the kernel walks it where nothing on the way is suspect: links
// of the running user, of root or in a folder no one else may write are followed, and ".."
// after a link leads beside the folder the link leads to.
TEST_F(SharedFolder, TrustedLinksOnTheFoldersPathAreFollowed) {
    const TUser root{0, 0, {0}};
    const TUser nobody = Nobody();
    const fs::path open = base.path() / "open";
    MakeFolder(open, 0777);
    MakeFolder(open / "deep", 0777);
    MakeFolder(open / "deep" / "fw", 0777);
    MakeFolder(open / "deep" / "x", 0777);
    PlantLink(root, (open / "deep" / "fw").string(), shared / "mine");
    const fs::path closed = base.path() / "closed";
    MakeFolder(closed, 0777);
    PlantLink(nobody, (open / "deep" / "fw").string(), closed / "theirs");
    ASSERT_EQ(::chmod(closed.c_str(), 0755), 0);
    const struct {
        const char* what;
        TUser runner;
        fs::path dir;
        fs::path written;
    } cases[] = {
        {"the running user's own link in the shared folder", root, shared / "mine",
         open / "deep" / "fw"},
        {"another user's link in a folder no one else may write", root, closed / "theirs",
         open / "deep" / "fw"},
        {"\"..\" after a link", nobody, closed / "theirs" / ".." / "x", open / "deep" / "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunAs(c.runner, [&] { return RunExpecting(c.dir, ""); }).exitCode, 0);
        EXPECT_TRUE(
            test_support::ReadFileBytes(c.written / "iftable.inc").starts_with(kIfTableStart));
        for (const std::string& name : FilesOf(kAllLed)) {
            fs::remove(c.written / name);
        }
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
    std::vector<std::string> expected = FilesOf(kAllLed);
    expected.insert(expected.end(),
                    {".iftable.inc.cadrimo-aaaaaa", ".iftable.inc.cadrimo-dddddd",
                     ".t1234led.inc.cadrimo-bbbbbb", ".z4led.inc.cadrimo-cccccc", "kept"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NamesIn(shared), expected);
    ExpectSecretUntouched(secret);
}

// The stored form of an access ACL: the owner rwx, the user or group `id` (`tag` 0x02 or 0x08)
// `perm`, the group r-x, the mask `mask`, others r-x.
std::string AclGiving(std::uint16_t tag, std::uint32_t id, std::uint16_t perm,
                      std::uint16_t mask = 7) {
    struct Entry {
        std::uint16_t tag, perm;
        std::uint32_t id;
    };
    const std::uint32_t none = 0xFFFFFFFF;
    const Entry named{tag, perm, id};
    const Entry group{0x04, 5, none};
    // In the kernel's order: named users before the group, named groups after it.
    const bool user = tag == 0x02;
    const Entry entries[] = {{0x01, 7, none},
                             user ? named : group,
                             user ? group : named,
                             {0x10, mask, none},
                             {0x20, 5, none}};
    std::string bytes(4, '\0');
    bytes[0] = 2; // version
    bytes.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return bytes;
}

// The owner rwx, `uid` rw-, the group r-x, mask rwx, others r-x.
std::string AclGivingWriteTo(uid_t uid) {
    return AclGiving(0x02, uid, 6);
}

// A folder of root's that its mode keeps to root lets others write where its ACL says so, the
// mask allowing: then another user's link there is refused, and else followed.
TEST_F(SharedFolder, AFoldersAclDecidesWhetherAnotherUsersLinkIsFollowed) {
    const TUser nobody = Nobody();
    const std::optional<TUser> runner = test_support::SystemUser();
    if (!runner) {
        GTEST_SKIP() << "no user 'daemon' in the user database";
    }
    const fs::path open = base.path() / "open";
    MakeFolder(open, 0777);
    const struct {
        const char* what;
        std::string acl;
        bool followed;
        std::string failed; // the file the run fails at, if any
    } cases[] = {
        {"a user the ACL lets write", AclGiving(0x02, nobody.uid, 7), false, "iftable.inc"},
        {"a group the ACL lets write", AclGiving(0x08, nobody.gid, 7), false, "iftable.inc"},
        // The runner may not add the next file either.
        {"a user's write the mask takes away", AclGiving(0x02, nobody.uid, 7, 5), true,
         "t1234led.inc"},
        {"only the running user may write", AclGiving(0x02, runner->uid, 7), true, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = base.path() / ("acl-folder" + std::to_string(++n));
        const fs::path target = open / ("target" + std::to_string(n) + ".inc");
        MakeFolder(folder, 0755);
        MakeFile(target, "old\r\n", 0666);
        fs::create_symlink(target, folder / "iftable.inc");
        ASSERT_EQ(::lchown((folder / "iftable.inc").c_str(), nobody.uid, nobody.gid), 0);
        if (::setxattr(folder.c_str(), "system.posix_acl_access", c.acl.data(), c.acl.size(), 0) !=
            0) {
            GTEST_SKIP() << "this file system takes no ACL: " << std::strerror(errno);
        }
        const std::string error =
            c.failed.empty() ? "" : (folder / c.failed).string() + ": File access denied";
        EXPECT_EQ(RunAs(*runner, [&] { return RunExpecting(folder, error); }).exitCode, 0);
        EXPECT_EQ(test_support::ReadFileBytes(target).starts_with(kIfTableStart), c.followed);
    }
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

// A replacement allows no one what the old file did not: not a user a folder's default ACL
// names (the new file would inherit it), nor a writer who could write the old file but not read
// it (the new file would be the writer's own). Where in place is no way out either, the file
// stays as it is.
TEST_F(SharedFolder, AReplacementAllowsNoOneMoreThanTheOldFile) {
    const TUser root{0, 0, {0}};
    const TUser nobody = Nobody();
    const std::optional<TUser> owner = test_support::SystemUser();
    if (!owner) {
        GTEST_SKIP() << "no user 'daemon' in the user database";
    }
    const struct {
        const char* what;
        TUser runner;
        uid_t fileOwner;
        gid_t fileGroup;
        mode_t mode;
        bool defaultAcl;
        bool replaced;
    } cases[] = {
        {"a folder's default ACL that lets another user write", root, 0, 0, 0664, true, true},
        // The old owner still writes it through the group: only the writer's read widens.
        {"a writer who may write the old file but not read it", Nobody({owner->gid}), owner->uid,
         owner->gid, 0620, false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = base.path() / ("acl" + std::to_string(++n));
        MakeFolder(folder, 0777);
        const fs::path file = folder / "iftable.inc";
        MakeFile(file, "old\r\n", c.mode, c.fileOwner, c.fileGroup);
        // Given after the old file was made, which so has none of it.
        const std::string acl = AclGivingWriteTo(nobody.uid);
        if (c.defaultAcl && ::setxattr(folder.c_str(), "system.posix_acl_default", acl.data(),
                                       acl.size(), 0) != 0) {
            std::cout << "skipped: no default ACL here: " << std::strerror(errno) << "\n";
            continue;
        }
        const ino_t before = StatOf(file).st_ino;
        const std::string error = c.replaced ? "" : file.string() + ": File access denied";
        EXPECT_EQ(RunAs(c.runner, [&] { return RunExpecting(folder, error); }).exitCode, 0);
        EXPECT_EQ(StatOf(file).st_ino != before, c.replaced);
        EXPECT_EQ(StatOf(file).st_mode & 07777, c.mode);
        EXPECT_EQ(AttributeOf(file, "system.posix_acl_access"), "(none)");
        if (!c.replaced) {
            EXPECT_EQ(test_support::ReadFileBytes(file), "old\r\n");
        }
        // As before, nobody outside the file's group may write it.
        const int writes = RunAs(nobody, [&] {
                               const int fd = ::open(file.c_str(), O_WRONLY);
                               return fd >= 0 ? 0 : errno;
                           }).exitCode;
        EXPECT_EQ(writes, EACCES);
    }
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
    const std::vector<std::string> names = FilesOf(kAllLed);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = base.path() / ("proj" + std::to_string(++n));
        MakeFolder(folder, c.folderMode, 0, c.group);
        std::vector<ino_t> inodes;
        for (const std::string& name : names) {
            MakeFile(folder / name, "old\r\n", 0664 | (c.folderMode & 02), owner->uid, c.group);
            inodes.push_back(StatOf(folder / name).st_ino);
        }
        const TUser writer = Nobody(c.writerGroups);
        EXPECT_EQ(RunAs(writer, [&] { return RunExpecting(folder, ""); }).exitCode, 0);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const struct stat st = StatOf(folder / names[i]);
            EXPECT_EQ(st.st_gid, c.group) << names[i];
            EXPECT_EQ(st.st_mode & 07777, 0664u | (c.folderMode & 02)) << names[i];
            EXPECT_EQ(st.st_ino != inodes[i], c.replaced) << names[i];
            EXPECT_EQ(st.st_uid, c.replaced ? writer.uid : owner->uid) << names[i];
        }
        EXPECT_TRUE(test_support::ReadFileBytes(folder / "iftable.inc").starts_with(kIfTableStart));
        // The old owner's next run still writes them.
        EXPECT_EQ(RunAs(*owner, [&] { return RunExpecting(folder, ""); }).exitCode, 0);
        std::vector<std::string> sorted = names;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(NamesIn(folder), sorted);
    }
}

// Written in place (the user may change the file but not add one to its folder), a write that
// fails leaves the old bytes; a file whose old bytes cannot be read is not written at all.
TEST_F(SharedFolder, AFailedWriteInPlaceLeavesTheOldBytes) {
    const TUser nobody = Nobody();
    // Longer than a page, so that a full file system fails it after the first.
    const std::vector<std::string> lines(3, std::string(5000, ';'));
    const std::string longer(20000, 'o');
    const struct {
        const char* what;
        bool fullDisk;
        mode_t mode;
        std::string old;
        std::string error;
    } cases[] = {
        {"a file-size limit", false, 0644, "old\r\n", std::strerror(EFBIG)},
        {"a full file system", true, 0644, "old\r\n", std::strerror(ENOSPC)},
        {"a file-size limit within a longer file", false, 0644, longer, std::strerror(EFBIG)},
        {"a file that may be written but not read", false, 0200, "old\r\n", kFileAccessDenied},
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
        MakeFile(file, c.old, c.mode, nobody.uid, nobody.gid);
        if (c.fullDisk) {
            test_support::FillLeaving(folder / "filler", 0);
        }
        const ino_t before = StatOf(file).st_ino;
        const int code = RunAs(nobody, [&] {
                             TreatFileSizeLimitAsError();
                             const rlimit limit{10000, 10000};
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
        EXPECT_EQ(test_support::ReadFileBytes(file), c.old);
        EXPECT_EQ(StatOf(file).st_ino, before);
        if (c.fullDisk) {
            ::umount2(folder.c_str(), MNT_DETACH);
        }
    }
}

// A file of `size` bytes that takes no room on the disk: a hole throughout.
void MakeSparseFile(const fs::path& path, off_t size, const TUser& owner) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
    ASSERT_EQ(::chown(path.c_str(), owner.uid, owner.gid), 0);
}

// The peak memory of this process so far, in MiB.
long PeakMib() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Whether `body` runs, as `user`, with its peak memory growing by less than `limitMib`. Where
// no sanitizer needs the address space, a runaway read is stopped at a few GiB rather than let
// fill the machine.
bool RunsWithin(const TUser& user, long limitMib, const std::function<bool()>& body) {
    return RunAs(
               user,
               [&] {
#ifndef __SANITIZE_ADDRESS__
                   const rlimit space{3UL << 30, 3UL << 30};
                   ::setrlimit(RLIMIT_AS, &space);
#endif
                   const long before = PeakMib();
                   const bool done = body();
                   const long grown = PeakMib() - before;
                   std::cout << "peak memory grew by " << grown << " MiB" << std::endl;
                   return done && grown < limitMib ? 0 : 1;
               },
               std::chrono::seconds(60))
               .exitCode == 0;
}

// A comparison and an in-place write read no more of the old file than its size and the bytes
// the new ones go over: an include file of several GiB costs neither memory nor time.
TEST_F(SharedFolder, AHugeOldFileIsReadNoFurtherThanTheNewBytes) {
    const TUser root{0, 0, {0}};
    const TUser nobody = Nobody();
    constexpr off_t kHuge = off_t{5} << 30;
    const struct {
        const char* what;
        TUser runner;
        std::function<bool(const fs::path& folder)> run;
    } cases[] = {
        {"--check", root,
         [](const fs::path& folder) {
             TRecordingWindow window;
             const TRunOutcome outcome = RunCalculation(
                 TCalcRequest{}, window, folder, TFolderLocking::WholeRun, TFolderMode::Check);
             return outcome.files.at(0).state == TFileState::Differs;
         }},
        // nobody may change its file but not add one to the folder: written in place.
        {"an in-place write", nobody,
         [](const fs::path& folder) {
             test_support::WriteIncludeFiles(kAllLed, TFileBand::BeforeBands, {.ifMHz = 10},
                                             folder);
             return true;
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = base.path() / ("huge" + std::to_string(++n));
        MakeFolder(folder, 0755);
        const fs::path file = folder / "iftable.inc";
        MakeSparseFile(file, kHuge, nobody);
        const ino_t before = StatOf(file).st_ino;
        EXPECT_TRUE(RunsWithin(c.runner, 64, [&] { return c.run(folder); }));
        EXPECT_EQ(StatOf(file).st_ino, before);
    }
    EXPECT_TRUE(test_support::ReadFileBytes(base.path() / "huge2" / "iftable.inc")
                    .starts_with(kIfTableStart));
}

} // namespace
} // namespace cadrimo
