#pragma once

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace cadrimo {

// One entry of an access ACL as the kernel stores it (version 2): tag, permission bits, user or
// group id.
struct TAclEntry {
    std::uint16_t tag;
    std::uint16_t perm;
    std::uint32_t id;
};

// What decides who may use a file: its owner, group, mode and access ACL (none: the mode alone).
struct TAccessRules {
    uid_t owner;
    gid_t group;
    mode_t mode;
    std::vector<TAclEntry> acl;
};

// The rules of the open file `fd`, whose status is `st`.
TAccessRules AccessRulesOf(int fd, const struct stat& st);

// What an open asks for, as the kernel's permission bits name it.
inline constexpr std::uint16_t kMayRead = 04;
inline constexpr std::uint16_t kMayWrite = 02;

// Whether a process of user `uid` in the groups `groups` may open a file of `rules` for `want`
// (kMayRead, kMayWrite or both at once), as the kernel decides it for a user without privileges.
bool Grants(const TAccessRules& rules, uid_t uid, const std::vector<gid_t>& groups,
            std::uint16_t want);

// True where someone may read or write a file of `after` who could not one of `before`: any
// user named by either (its owners and ACL entries), or anyone else, in any of the groups they
// name, except the running user `self`, who is judged in its own groups `selfGroups` only. Root
// is no one's concern: it may do anything either way. Where judging would take too long (more
// than 10 groups named, or the users named times the sets of those groups times the entries of
// both ACLs past 2^22), it answers yes without judging, so that the caller keeps the old file.
bool Widens(const TAccessRules& before, const TAccessRules& after, uid_t self,
            const std::vector<gid_t>& selfGroups);

// The groups of user `uid` by the user database; none known without an entry there.
std::vector<gid_t> GroupsOf(uid_t uid);

// The name of user `uid` by the user database, else the number.
std::string UserName(uid_t uid);

// The groups the running process holds, its effective one included.
std::vector<gid_t> OwnGroups();

} // namespace cadrimo
