#include "output/file_rights.h"

#include "output/file_error.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace cadrimo {

namespace {

constexpr const char* kAccessAcl = "system.posix_acl_access";

// One entry of the kernel's stored ACL (version 2): tag, permission bits, user or group id.
struct TAclEntry {
    std::uint16_t tag;
    std::uint16_t perm;
    std::uint32_t id;
};
constexpr std::uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08,
                        kMask = 0x10, kOther = 0x20;
constexpr std::uint16_t kWrite = 0x02;

#ifdef __EMSCRIPTEN__
// The page's file system keeps no extended attributes, and its one user is in no other group.
ssize_t ListAttributes(int, char*, std::size_t) {
    return 0;
}
ssize_t GetAttribute(int, const char*, void*, std::size_t) {
    errno = ENOTSUP;
    return -1;
}
int SetAttribute(int, const char*, const void*, std::size_t) {
    errno = ENOTSUP;
    return -1;
}
int GroupList(const char*, gid_t group, gid_t* groups, int* count) {
    const bool fits = *count >= 1;
    if (fits) {
        groups[0] = group;
    }
    *count = 1;
    return fits ? 1 : -1;
}
#else
ssize_t ListAttributes(int fd, char* list, std::size_t size) {
    return ::flistxattr(fd, list, size);
}
ssize_t GetAttribute(int fd, const char* name, void* value, std::size_t size) {
    return ::fgetxattr(fd, name, value, size);
}
int SetAttribute(int fd, const char* name, const void* value, std::size_t size) {
    return ::fsetxattr(fd, name, value, size, 0);
}
int GroupList(const char* user, gid_t group, gid_t* groups, int* count) {
    return ::getgrouplist(user, group, groups, count);
}
#endif

std::optional<std::string> Attribute(int fd, const char* name) {
    for (;;) {
        const ssize_t size = GetAttribute(fd, name, nullptr, 0);
        if (size < 0) {
            return std::nullopt;
        }
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t read = GetAttribute(fd, name, value.data(), value.size());
        if (read >= 0) {
            value.resize(static_cast<std::size_t>(read));
            return value;
        }
        if (errno != ERANGE) { // grown in between: ask again
            return std::nullopt;
        }
    }
}

std::vector<std::string> AttributeNames(int fd) {
    const ssize_t size = ListAttributes(fd, nullptr, 0);
    if (size <= 0) {
        return {};
    }
    std::string list(static_cast<std::size_t>(size), '\0');
    const ssize_t read = ListAttributes(fd, list.data(), list.size());
    std::vector<std::string> names;
    for (std::size_t start = 0; read > 0 && start < static_cast<std::size_t>(read);) {
        const std::size_t end = list.find('\0', start);
        names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// Copies what the user may read and set; false when the access ACL was not kept.
bool CopyAttributes(int from, int to) {
    bool aclKept = true;
    for (const std::string& name : AttributeNames(from)) {
        const std::optional<std::string> value = Attribute(from, name.c_str());
        const bool set = value && SetAttribute(to, name.c_str(), value->data(), value->size()) == 0;
        if (name == kAccessAcl && !set) {
            aclKept = false;
        }
    }
    return aclKept;
}

std::vector<TAclEntry> AclOf(int fd) {
    std::vector<TAclEntry> entries;
    const std::optional<std::string> stored = Attribute(fd, kAccessAcl);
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

// The groups of user `uid` by the user database; none known without an entry there.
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

// Whether `uid`, a member of `groups`, may write a file of status `st` and ACL `acl` (empty:
// the mode alone), as the kernel decides it.
bool MayWrite(uid_t uid, const std::vector<gid_t>& groups, const struct stat& st,
              const std::vector<TAclEntry>& acl) {
    if (uid == 0) {
        return true;
    }
    const auto member = [&](gid_t gid) {
        return std::find(groups.begin(), groups.end(), gid) != groups.end();
    };
    if (acl.empty()) {
        if (uid == st.st_uid) {
            return (st.st_mode & S_IWUSR) != 0;
        }
        return (st.st_mode & (member(st.st_gid) ? S_IWGRP : S_IWOTH)) != 0;
    }
    std::uint16_t mask = 07;
    for (const TAclEntry& entry : acl) {
        if (entry.tag == kMask) {
            mask = entry.perm;
        }
    }
    bool inAGroup = false;
    bool groupWrites = false;
    std::uint16_t other = 0;
    for (const TAclEntry& entry : acl) {
        switch (entry.tag) {
        case kUserObj:
            if (uid == st.st_uid) {
                return (entry.perm & kWrite) != 0;
            }
            break;
        case kUser:
            if (uid != st.st_uid && entry.id == uid) {
                return (entry.perm & mask & kWrite) != 0;
            }
            break;
        case kGroupObj:
        case kGroup:
            if (member(entry.tag == kGroupObj ? st.st_gid : entry.id)) {
                inAGroup = true;
                groupWrites = groupWrites || (entry.perm & mask & kWrite) != 0;
            }
            break;
        case kOther:
            other = entry.perm;
            break;
        default:
            break;
        }
    }
    return inAGroup ? groupWrites : (other & kWrite) != 0;
}

} // namespace

bool CarryOverRights(int from, const struct stat& old, int to, const std::filesystem::path& file) {
    // Attributes first, while the new file is surely the user's to change.
    const bool aclKept = CopyAttributes(from, to);
    const bool ownerKept = ::fchown(to, old.st_uid, old.st_gid) == 0;
    // A member of the file's group may give it that group, though not its owner.
    const bool groupKept = ownerKept || ::fchown(to, static_cast<uid_t>(-1), old.st_gid) == 0;
    if (::fchmod(to, old.st_mode & 01777) != 0) {
        ThrowFileError(errno, file);
    }
    if (!aclKept || !groupKept) {
        return false;
    }
    if (ownerKept || old.st_uid == ::geteuid()) {
        return true;
    }
    struct stat now {};
    if (::fstat(to, &now) != 0) {
        ThrowFileError(errno, file);
    }
    const std::vector<gid_t> groups = GroupsOf(old.st_uid);
    return !MayWrite(old.st_uid, groups, old, AclOf(from)) ||
           MayWrite(old.st_uid, groups, now, AclOf(to));
}

} // namespace cadrimo
