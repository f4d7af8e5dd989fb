// Who may read or write a file, as the kernel judges it, and whether a replacement widens that:
// the rules the writer checks a replacement against, without another user to act as.
#include "output/linux/file_access.h"

#include <gtest/gtest.h>

#include <vector>

namespace cadrimo {
namespace {

// Tags that say whom an ACL entry is for. Only kUser and kGroup entries name an id in their third
// field; the others carry 0 there.
constexpr std::uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08,
                        kMask = 0x10, kOther = 0x20;
// kAnn owns the files at first, kBob is the outsider or named user, and kSelf is the writer making
// the replacement.
constexpr uid_t kAnn = 1001, kBob = 1002, kSelf = 1003;
constexpr gid_t kStaff = 2001, kGuests = 2002;

// An ACL as the kernel keeps one made from `mode` and the named entries `named`, mask `mask`.
std::vector<TAclEntry> Acl(mode_t mode, std::vector<TAclEntry> named, std::uint16_t mask) {
    // The shift binds before the mask, so 0640 gives the owner 06.
    std::vector<TAclEntry> acl{{kUserObj, static_cast<std::uint16_t>(mode >> 6 & 07), 0}};
    acl.insert(acl.end(), named.begin(), named.end());
    // The owning group's entry stays at 05 whatever `mode` says, because with an ACL the mode's
    // group digit shows the mask instead. Callers therefore give TAccessRules a group digit equal
    // to `mask`.
    acl.push_back({kGroupObj, 05, 0});
    acl.push_back({kMask, mask, 0});
    acl.push_back({kOther, static_cast<std::uint16_t>(mode & 07), 0});
    return acl;
}

// In the case of the group entry under the mask, 05 under mask 06 leaves 04, so kSelf may not
// write although the mode's group digit is 6. With a group digit of 0, kBob falls through to the
// others' 04: he reads but does not write, whatever his entry says.
TEST(FileAccess, AnOpenIsJudgedAsTheKernelJudgesIt) {
    const TAccessRules groupFile{kAnn, kStaff, 0640, {}};
    const TAccessRules withAcl{kAnn, kStaff, 0660, Acl(0640, {{kUser, 06, kBob}}, 06)};
    const TAccessRules maskedOut{kAnn, kStaff, 0604, Acl(0604, {{kUser, 06, kBob}}, 00)};
    const struct {
        const char* what;
        const TAccessRules& rules;
        uid_t uid;
        std::vector<gid_t> groups;
        std::uint16_t want;
        bool granted;
    } cases[] = {
        {"the owner by the owner's bits", groupFile, kAnn, {}, kMayRead | kMayWrite, true},
        {"a member by the group's bits", groupFile, kBob, {kStaff}, kMayWrite, false},
        {"a member reads", groupFile, kBob, {kStaff}, kMayRead, true},
        {"anyone else by the others' bits", groupFile, kBob, {kGuests}, kMayRead, false},
        {"a named user by its entry", withAcl, kBob, {}, kMayRead | kMayWrite, true},
        {"the group entry under the mask", withAcl, kSelf, {kStaff}, kMayWrite, false},
        {"no group bits: the ACL is not looked at", maskedOut, kBob, {}, kMayRead, true},
        {"no group bits: nor its named user's write", maskedOut, kBob, {}, kMayWrite, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Grants(c.rules, c.uid, c.groups, c.want), c.granted) << c.what;
    }
}

// One gain is enough, even when others lose. In the named user case kBob goes from the others' 04
// to 06, while the group drops from 06 to 04. A writer who becomes owner is measured against what
// the group gave before: 06 to 06 gains nothing, but under 0620 it goes from 02 to 06 and gains
// reading.
TEST(FileAccess, AReplacementWidensWhereAnyoneGainsARight) {
    const TAccessRules old{kAnn, kStaff, 0664, {}};
    const struct {
        const char* what;
        TAccessRules before;
        TAccessRules after;
        std::vector<gid_t> selfGroups;
        bool widens;
    } cases[] = {
        {"the same rules", old, old, {}, false},
        {"a named user a default ACL gave",
         old,
         TAccessRules{kAnn, kStaff, 0664, Acl(0664, {{kUser, 06, kBob}}, 06)},
         {},
         true},
        {"a named group a default ACL gave",
         old,
         TAccessRules{kAnn, kStaff, 0664, Acl(0664, {{kGroup, 06, kGuests}}, 06)},
         {},
         true},
        {"a member's file, now the writer's, still the group's",
         old,
         TAccessRules{kSelf, kStaff, 0664, {}},
         {kStaff},
         false},
        {"a writer who could only write, now the owner",
         TAccessRules{kAnn, kStaff, 0620, {}},
         TAccessRules{kSelf, kStaff, 0620, {}},
         {kStaff},
         true},
        {"others lose a right", old, TAccessRules{kAnn, kStaff, 0660, {}}, {}, false},
    };
    for (const auto& c : cases) {
        // kSelf is passed with its groups because its earlier rights may come from membership
        // alone.
        EXPECT_EQ(Widens(c.before, c.after, kSelf, c.selfGroups), c.widens) << c.what;
    }
}

// A file of `users` named users and `groups` named groups, each allowed to read.
TAccessRules LargeAclFile(std::uint32_t users, std::uint32_t groups) {
    std::vector<TAclEntry> named;
    for (std::uint32_t i = 0; i < users; ++i) {
        named.push_back({kUser, 04, 100000 + i});
    }
    for (std::uint32_t i = 0; i < groups; ++i) {
        named.push_back({kGroup, 04, 200000 + i});
    }
    return {kAnn, kStaff, 0664, Acl(0664, named, 06)};
}

// Judging grows as the square of the users named times 2 to the groups named, with the folder
// locked: past a cap an unchanged ACL counts as widening (the old file is written in place).
TEST(FileAccess, AnAclTooLargeToJudgeCountsAsWidening) {
    const struct {
        const char* what;
        std::uint32_t users;
        std::uint32_t groups;
        bool widens;
    } cases[] = {
        {"a few users and groups", 50, 2, false},
        {"ten groups, each set tried", 3, 9, false},
        {"900 users in no named group", 900, 0, false},
        {"more than ten groups", 1, 10, true},
        {"the largest ACL ext4 takes", 400, 8, true},
        {"the largest ACL tmpfs takes", 8150, 9, true},
    };
    for (const auto& c : cases) {
        const TAccessRules file = LargeAclFile(c.users, c.groups);
        EXPECT_EQ(Widens(file, file, kSelf, {}), c.widens) << c.what;
    }
}

} // namespace
} // namespace cadrimo
