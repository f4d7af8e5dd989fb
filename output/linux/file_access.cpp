#include "output/linux/file_access.h"

#include "output/linux/extended_attributes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <set>
#include <string>
#include <unistd.h>

namespace cadrimo {

namespace {

// The tags of the entries looked at; the owner's (0x01) is not, as the mode holds it too.
constexpr std::uint16_t kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08, kMask = 0x10, kOther = 0x20;
// Beyond this many groups the ways a user may be a member of them are too many to try one by
// one: Widens then answers yes, and the caller keeps the old file as it is.
constexpr std::size_t kMostGroupsJudged = 10;
// The same beyond this many entries looked at: each user named, in each set of the groups named,
// judged by every entry of both ACLs. It grows as the square of the users, and the folder stays
// locked while it runs; at the cap it takes a few milliseconds.
constexpr std::size_t kMostEntriesJudged = std::size_t{1} << 22;

#ifdef __EMSCRIPTEN__
// The page's one user is in no other group.
int GroupList(const char*, gid_t group, gid_t* groups, int* count) {
    const bool fits = *count >= 1;
    if (fits) {
        groups[0] = group;
    }
    *count = 1;
    return fits ? 1 : -1;
}
#else
int GroupList(const char* user, gid_t group, gid_t* groups, int* count) {
    return ::getgrouplist(user, group, groups, count);
}
#endif

std::vector<TAclEntry> AclOf(int fd) {
    std::vector<TAclEntry> entries;
    const std::optional<std::string> stored = Attribute(fd, kAccessAclAttribute);
    constexpr std::size_t kHeader = 4;
    if (!stored || stored->size() < kHeader) {
        return entries;
    }
    for (std::size_t at = kHeader; at + sizeof(TAclEntry) <= stored->size();
         at += sizeof(TAclEntry)) {
        TAclEntry entry{};
        std::memcpy(&entry, stored->data() + at, sizeof entry);
        entries.push_back(entry);
    }
    return entries;
}

bool Allows(std::uint16_t perm, std::uint16_t want) {
    return (perm & want) == want;
}

// The kernel's ACL check (posix_acl_permission) for a user who does not own the file.
bool AclGrants(const TAccessRules& rules, uid_t uid, const std::vector<gid_t>& groups,
               std::uint16_t want) {
    const auto member = [&](gid_t gid) {
        return std::find(groups.begin(), groups.end(), gid) != groups.end();
    };
    std::uint16_t mask = 07;
    for (const TAclEntry& entry : rules.acl) {
        if (entry.tag == kMask) {
            mask = entry.perm;
        }
    }
    bool inAGroup = false;
    for (const TAclEntry& entry : rules.acl) {
        switch (entry.tag) {
        case kUser:
            if (entry.id == uid) {
                return Allows(entry.perm & mask, want);
            }
            break;
        case kGroupObj:
        case kGroup:
            if (member(entry.tag == kGroupObj ? rules.group : entry.id)) {
                inAGroup = true;
                if (Allows(entry.perm & mask, want)) {
                    return true;
                }
            }
            break;
        case kOther:
            return !inAGroup && Allows(entry.perm, want);
        default:
            break;
        }
    }
    return false;
}

// `ids` and the ids the entries of `tag` name in the ACLs of `a` and `b`.
template <typename TId>
std::set<TId> NamedBy(const TAccessRules& a, const TAccessRules& b, std::uint16_t tag,
                      std::set<TId> ids) {
    for (const TAccessRules* rules : {&a, &b}) {
        for (const TAclEntry& entry : rules->acl) {
            if (entry.tag == tag) {
                ids.insert(static_cast<TId>(entry.id));
            }
        }
    }
    return ids;
}

// The users a comparison of `a` and `b` must judge: their owners, the users their ACLs name,
// and one user neither names.
std::set<uid_t> UsersNamedBy(const TAccessRules& a, const TAccessRules& b) {
    std::set<uid_t> users = NamedBy<uid_t>(a, b, kUser, {a.owner, b.owner});
    uid_t anyone = 0x7FFFFFFF;
    while (users.count(anyone) != 0) {
        --anyone;
    }
    users.insert(anyone);
    return users;
}

std::vector<gid_t> GroupsNamedBy(const TAccessRules& a, const TAccessRules& b) {
    const std::set<gid_t> groups = NamedBy<gid_t>(a, b, kGroup, {a.group, b.group});
    return {groups.begin(), groups.end()};
}

// The members of `named` whose bit is set in `pick`.
std::vector<gid_t> Pick(const std::vector<gid_t>& named, unsigned pick) {
    std::vector<gid_t> picked;
    for (std::size_t i = 0; i < named.size(); ++i) {
        if ((pick >> i & 1U) != 0) {
            picked.push_back(named[i]);
        }
    }
    return picked;
}

// Whether judging `users` in every set of `groups` groups against `before` and `after` would
// take longer than the caps allow.
bool TooCostly(const TAccessRules& before, const TAccessRules& after, std::size_t users,
               std::size_t groups) {
    if (groups > kMostGroupsJudged) {
        return true;
    }
    const std::size_t entries = before.acl.size() + after.acl.size() + 1;
    return users > ((kMostEntriesJudged / entries) >> groups);
}

bool WidensFor(const TAccessRules& before, const TAccessRules& after, uid_t uid,
               const std::vector<gid_t>& groups) {
    constexpr std::array<std::uint16_t, 3> kWants{kMayRead, kMayWrite, kMayRead | kMayWrite};
    return std::any_of(kWants.begin(), kWants.end(), [&](std::uint16_t want) {
        return Grants(after, uid, groups, want) && !Grants(before, uid, groups, want);
    });
}

} // namespace

TAccessRules AccessRulesOf(int fd, const struct stat& st) {
    return {st.st_uid, st.st_gid, st.st_mode, AclOf(fd)};
}

bool Grants(const TAccessRules& rules, uid_t uid, const std::vector<gid_t>& groups,
            std::uint16_t want) {
    // As acl_permission_check: the owner by the mode alone, the ACL only while the mode's group
    // bits (its mask) allow anything, else the group's bits or the others'.
    if (uid == rules.owner) {
        return Allows(static_cast<std::uint16_t>(rules.mode >> 6 & 07), want);
    }
    if (!rules.acl.empty() && (rules.mode & S_IRWXG) != 0) {
        return AclGrants(rules, uid, groups, want);
    }
    const bool inGroup = std::find(groups.begin(), groups.end(), rules.group) != groups.end();
    return Allows(static_cast<std::uint16_t>((inGroup ? rules.mode >> 3 : rules.mode) & 07), want);
}

bool Widens(const TAccessRules& before, const TAccessRules& after, uid_t self,
            const std::vector<gid_t>& selfGroups) {
    const std::vector<gid_t> named = GroupsNamedBy(before, after);
    const std::set<uid_t> users = UsersNamedBy(before, after);
    if (TooCostly(before, after, users.size(), named.size())) {
        return true;
    }
    for (const uid_t uid : users) {
        if (uid == 0) {
            continue;
        }
        if (uid == self) {
            if (WidensFor(before, after, uid, selfGroups)) {
                return true;
            }
            continue;
        }
        for (unsigned pick = 0; pick < 1U << named.size(); ++pick) {
            if (WidensFor(before, after, uid, Pick(named, pick))) {
                return true;
            }
        }
    }
    return false;
}

std::vector<gid_t> GroupsOf(uid_t uid) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        return {};
    }
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    while (GroupList(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
    }
    groups.resize(static_cast<std::size_t>(count));
    return groups;
}

std::string UserName(uid_t uid) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        return found->pw_name;
    }
    return std::to_string(uid);
}

std::vector<gid_t> OwnGroups() {
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
    groups.resize(static_cast<std::size_t>(std::max(count, 0)));
    groups.push_back(::getegid());
    return groups;
}

} // namespace cadrimo
