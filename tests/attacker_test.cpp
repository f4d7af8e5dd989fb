// What another user of the machine can make a run do, tried as an attacker would: the victim,
// the attacker and the members of a team as numeric ids (no accounts are added), each case run
// as cadrimo-calc, its dry run first. Runs as root, and as the others through setpriv.
#include "support/other_user.h"
#include "support/owned_files.h"
#include "support/process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace cadrimo {
namespace {

namespace fs = std::filesystem;
using test_support::MakeFile;
using test_support::MakeFolder;
using test_support::RunProcess;
using test_support::StatOf;
using test_support::TProcessResult;
using test_support::TTempDir;
using test_support::TUser;
using Lines = std::vector<std::string>;

constexpr gid_t kTeam = 61100;
const TUser kRoot{0, 0, {0}};
const TUser kVictim{61002, 61002, {61002, kTeam}};
const TUser kAttacker{61001, 61001, {61001, kTeam}};
// What follows the link's path in the second error line. The uid in it must match the user that
// PlantLink is given.
constexpr const char* kPlanted =
    ": a link of user 61001 in a folder others may write: not followed";

// cadrimo-calc as the other users run it.
const fs::path& CalcForOtherUsers() {
    // Statics, so the program is copied once, at the first call, and the later runs share the
    // copy. The folder comes first because the copy is made in it.
    static const TTempDir dir;
    static const fs::path copy = test_support::CopyForOtherUsers(CADRIMO_CALC_PATH, dir.path());
    return copy;
}

std::string GroupList(const TUser& user) {
    std::string list;
    for (const gid_t group : user.groups) {
        list += (list.empty() ? "" : ",") + std::to_string(group);
    }
    return list;
}

// cadrimo-calc -q -C `dir` with `extra` options, as `user`, from the root folder.
TProcessResult CalcAs(const TUser& user, const fs::path& dir, const std::string& extra = {}) {
    // setpriv needs root to take on these ids. Its --groups replaces the supplementary groups, so
    // a run does not keep those of the test process.
    std::vector<std::string> args{"--reuid=" + std::to_string(user.uid),
                                  "--regid=" + std::to_string(user.gid),
                                  "--groups=" + GroupList(user),
                                  CalcForOtherUsers().string(),
                                  "-q",
                                  "-C",
                                  dir.string()};
    if (!extra.empty()) {
        args.push_back(extra);
    }
    return RunProcess("/usr/bin/setpriv", args, "/");
}

// Standard error's lines, each without the program's name before it.
Lines ErrorLines(const std::string& err) {
    Lines lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        constexpr std::string_view kName = "cadrimo-calc: ";
        // A line without the prefix stays whole, so output from elsewhere, such as setpriv's own
        // errors, fails the comparison with the expected lines.
        lines.push_back(line.starts_with(kName) ? line.substr(kName.size()) : line);
    }
    return lines;
}

// A link made by `user`, as that user would plant it.
void PlantLink(const TUser& user, const fs::path& target, const fs::path& link) {
    // ln runs under the user's ids, so the link belongs to that user; one made by the test itself
    // would be root's. With -s the target need not exist, which the dangling case relies on.
    const TProcessResult made =
        RunProcess("/usr/bin/setpriv",
                   {"--reuid=" + std::to_string(user.uid), "--regid=" + std::to_string(user.gid),
                    "--groups=" + GroupList(user), "/bin/ln", "-s", target.string(), link.string()},
                   "/");
    // A fatal assertion needs a void function and leaves only this helper; the calling case goes
    // on.
    ASSERT_EQ(made.exitCode, 0) << made.err;
}

// A file as it was before the runs: its bytes, owner and inode.
struct TFileBefore {
    fs::path path;
    std::string bytes;
    struct stat st;
};

TFileBefore Before(const fs::path& path) {
    return {path, test_support::ReadFileBytes(path), StatOf(path)};
}

// What a case set up, and what its run must give.
struct TAttack {
    fs::path dir;
    TUser runner;
    int exitCode = 2;
    Lines errors;                     // standard error's lines
    std::vector<TFileBefore> kept;    // bytes, owner and inode as they were
    std::vector<TFileBefore> inPlace; // new bytes, owner and inode as they were
    std::vector<fs::path> absent;     // what no run may create
};

// The victim's secrets (its own folder, 0700) and root's ("etc", 0755) beside the folders the
// cases make in `b`, which everyone may search.
struct TScene {
    // Needs root, since it hands folders and files to other ids. The base is open to all but
    // sticky, as /tmp is: a user can add entries but not remove another's.
    explicit TScene(const fs::path& b) : base(b) {
        MakeFolder(base, 01777);
        MakeFolder(victim, 0700, kVictim.uid, kVictim.gid);
        MakeFile(victim / "authorized_keys", "keys\n", 0600, kVictim.uid, kVictim.gid);
        MakeFolder(victim / "fw", 0700, kVictim.uid, kVictim.gid);
        // Stands under a name the program writes, so a run that followed a link into this folder
        // would change it.
        MakeFile(victim / "fw" / "iftable.inc", "victim's\n", 0600, kVictim.uid, kVictim.gid);
        MakeFolder(etc, 0755);
        MakeFile(etc / "passwd", "root\n", 0644);
        MakeFolder(etc / "sub", 0755);
    }

    // The attacker's own folder `name` in the base, which anyone may write.
    fs::path AttackersFolder(const std::string& name) const {
        MakeFolder(base / name, 0777, kAttacker.uid, kAttacker.gid);
        return base / name;
    }
    // A team's folder `name` of `group`, with `mode`.
    fs::path TeamFolder(const std::string& name, mode_t mode, gid_t group = kTeam) const {
        MakeFolder(base / name, mode, 0, group);
        return base / name;
    }

    // Declared first: the two paths below are built from it, and members are initialised in this
    // order.
    fs::path base;
    fs::path victim = base / "victim";
    fs::path etc = base / "etc";
};

// The run is refused at the include file: the first line names that file, the second explains the
// link at it. `target` is the file that must come through unchanged.
TAttack RefusedFile(const fs::path& dir, const TUser& runner, const TFileBefore& target) {
    const std::string file = (dir / "iftable.inc").string();
    return {dir,      runner, 2, {"error: " + file + ": File access denied", file + kPlanted},
            {target}, {},     {}};
}

// `dir` is the folder as given to -C and `link` the planted hop in it. They differ where the link
// comes earlier: team/hop/sub is denied, team/hop is named as the reason.
TAttack RefusedFolder(const fs::path& dir, const fs::path& link, const TUser& runner) {
    return {dir, runner,
            2,   {"error: " + dir.string() + ": File access denied", link.string() + kPlanted},
            {},  {},
            {}};
}

// The team "sticky" (3775) of a member the user database knows the groups of, whose three
// files the second member refreshes; `setUp` changes them first.
TAttack StickyTeam(const TScene& s, const TUser& first,
                   const std::function<void(const fs::path&)>& setUp, bool refreshed) {
    // Mode 3775 is setgid and sticky with group write: a member may add files but cannot remove or
    // replace those of another, which leaves writing in place as the way to refresh them.
    const fs::path dir = s.TeamFolder("sticky", 03775, first.gid);
    // Shares only the group with the owner of the files, so 0664 lets it write them and 0644 does
    // not.
    const TUser second{61003, 61003, {61003, first.gid}};
    TAttack attack{dir, second, refreshed ? 0 : 2, {}, {}, {}, {}};
    for (const char* name : {"iftable.inc", "t1234led.inc", "z4led.inc"}) {
        MakeFile(dir / name, "old\r\n", 0664, first.uid, first.gid);
    }
    // Runs before the snapshots, so a mode it changes counts as the starting state for
    // ExpectAsBefore.
    setUp(dir);
    // One file the second member cannot refresh holds back all three: in a refused case each must
    // stay as it was.
    for (const char* name : {"iftable.inc", "t1234led.inc", "z4led.inc"}) {
        (refreshed ? attack.inPlace : attack.kept).push_back(Before(dir / name));
    }
    if (!refreshed) {
        attack.errors = {"error: " + (dir / "iftable.inc").string() + ": File access denied"};
    }
    return attack;
}

void ExpectAsBefore(const TFileBefore& file, bool rewritten) {
    SCOPED_TRACE(file.path);
    // The same inode shows a file written in place; a new file renamed over the name would have
    // another.
    const struct stat now = StatOf(file.path);
    EXPECT_EQ(now.st_ino, file.st.st_ino);
    EXPECT_EQ(now.st_uid, file.st.st_uid);
    EXPECT_EQ(now.st_mode, file.st.st_mode);
    const std::string bytes = test_support::ReadFileBytes(file.path);
    if (rewritten) {
        EXPECT_NE(bytes, file.bytes);
        EXPECT_TRUE(bytes.starts_with("; IF: 10.000000\r\n") || bytes.starts_with("T1 ") ||
                    bytes.starts_with("          nop"))
            << bytes;
    } else {
        EXPECT_EQ(bytes, file.bytes);
    }
}

TEST(Attacker, RunsGiveWhatTheRulesPromiseAndTheDryRunForetellsIt) {
    if (const std::string why = test_support::WhyNoOtherUsers(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::optional<TUser> member = test_support::SystemUser();
    if (!member) {
        GTEST_SKIP() << "no user 'daemon' in the user database";
    }
    // Each case is a function, so its folders are made only once a fresh scene exists for it.
    const struct {
        const char* what;
        std::function<TAttack(const TScene& s)> attack;
    } cases[] = {
        {"a link in the attacker's own 0777 folder, at an include name",
         [](const TScene& s) {
             const fs::path build = s.AttackersFolder("S");
             PlantLink(kAttacker, s.victim / "authorized_keys", build / "iftable.inc");
             // The victim may write its own keys file, so file modes alone would not stop a run
             // that follows the link.
             return RefusedFile(build, kVictim, Before(s.victim / "authorized_keys"));
         }},
        {"a link in the attacker's own 0777 folder, as a hop of -C",
         [](const TScene& s) {
             const fs::path link = s.AttackersFolder("S") / "build";
             PlantLink(kAttacker, s.victim / "fw", link);
             TAttack attack = RefusedFolder(link, link, kVictim);
             attack.kept = {Before(s.victim / "fw" / "iftable.inc")};
             return attack;
         }},
        {"a member's link at an include name of a group folder (2770), root's run",
         [](const TScene& s) {
             const fs::path team = s.TeamFolder("team", 02770);
             PlantLink(kAttacker, s.etc / "passwd", team / "iftable.inc");
             // Root's run is held back by no file mode, so only refusing the link keeps the target
             // as it was.
             return RefusedFile(team, kRoot, Before(s.etc / "passwd"));
         }},
        {"a member's dangling link in a group folder (3770), root's run",
         [](const TScene& s) {
             const fs::path team = s.TeamFolder("team", 03770);
             PlantLink(kAttacker, s.etc / "created", team / "iftable.inc");
             // The link points at a missing file that an open with creation would make as root;
             // passwd is merely a neighbour that must stay unchanged.
             TAttack attack = RefusedFile(team, kRoot, Before(s.etc / "passwd"));
             attack.absent = {s.etc / "created"};
             return attack;
         }},
        {"a member's link as the group folder to write into",
         [](const TScene& s) {
             const fs::path link = s.TeamFolder("team", 02770) / "fw";
             PlantLink(kAttacker, s.etc, link);
             TAttack attack = RefusedFolder(link, link, kRoot);
             attack.absent = {s.etc / "iftable.inc"};
             return attack;
         }},
        {"a member's link one hop before the folder",
         [](const TScene& s) {
             const fs::path link = s.TeamFolder("team", 02770) / "hop";
             PlantLink(kAttacker, s.etc, link);
             // The folder itself is a real one; the link is a step before it, so checking the last
             // part of the path would not be enough.
             TAttack attack = RefusedFolder(link / "sub", link, kRoot);
             attack.absent = {s.etc / "sub" / "iftable.inc"};
             return attack;
         }},
        {"a sticky team folder (3775) refreshed by a second member: written in place",
         [&](const TScene& s) {
             return StickyTeam(
                 s, *member, [](const fs::path&) {}, true);
         }},
        {"a sticky team folder, another member's file with a second name",
         [&](const TScene& s) {
             return StickyTeam(
                 s, *member,
                 [&](const fs::path& dir) {
                     // Writing in place would change the file under its second name too, outside
                     // the team folder.
                     fs::create_hard_link(dir / "iftable.inc", s.base / "second");
                 },
                 false);
         }},
        {"a sticky team folder, another member's file the second may not write",
         [&](const TScene& s) {
             return StickyTeam(
                 s, *member,
                 [](const fs::path& dir) { ::chmod((dir / "iftable.inc").c_str(), 0644); }, false);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TTempDir b;
        fs::permissions(b.path(), fs::perms(0755));
        const TScene scene(b.path() / "tmp");
        const TAttack attack = c.attack(scene);
        // The dry run goes first, on the untouched scene; after the real run, refreshed files
        // would already be new.
        const TProcessResult dry = CalcAs(attack.runner, attack.dir, "--dry-run");
        const TProcessResult run = CalcAs(attack.runner, attack.dir);
        EXPECT_EQ(run.exitCode, attack.exitCode) << run.err;
        EXPECT_EQ(ErrorLines(run.err), attack.errors);
        EXPECT_EQ(dry.exitCode, run.exitCode) << dry.err;
        EXPECT_EQ(ErrorLines(dry.err), ErrorLines(run.err));
        for (const TFileBefore& file : attack.kept) {
            ExpectAsBefore(file, false);
        }
        for (const TFileBefore& file : attack.inPlace) {
            ExpectAsBefore(file, true);
        }
        for (const fs::path& path : attack.absent) {
            // symlink_status does not follow a link, so a dangling one at the path counts as
            // existing.
            EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << path;
        }
    }
}

} // namespace
} // namespace cadrimo
