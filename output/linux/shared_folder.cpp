#include "output/linux/shared_folder.h"

#include "output/linux/file_access.h"

#include <algorithm>
#include <cstdint>
#include <sys/stat.h>
#include <unistd.h>

namespace cadrimo {

namespace {

// The tags of an access ACL's entries, as the kernel stores them (ACL_USER_OBJ and so on).
constexpr std::uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08,
                        kMask = 0x10, kOther = 0x20;

bool MayWrite(std::uint16_t perm) {
    return (perm & kMayWrite) != 0;
}

// Whether a user's write matters: root's does not, as root's links are trusted anyway.
bool IsOther(uid_t user, uid_t self) {
    return user != self && user != 0;
}

// Whether an ACL entry lets someone other than `self` (or root) write; the mask bounds the
// named entries and the group's.
bool EntryLetsOthersWrite(const TAclEntry& entry, uid_t self, uid_t owner, bool maskWrites) {
    switch (entry.tag) {
    case kUserObj:
        return IsOther(owner, self) && MayWrite(entry.perm);
    case kUser:
        return IsOther(entry.id, self) && maskWrites && MayWrite(entry.perm);
    case kGroupObj:
    case kGroup:
        return maskWrites && MayWrite(entry.perm);
    case kOther:
        return MayWrite(entry.perm);
    default:
        return false;
    }
}

// Whether anyone but the running user and root may add, remove or rename an entry of `folder`:
// its owner where that is someone else, its group (whose members are not listed: the user
// database need not know them all), anyone, or a user or group its ACL names.
bool OthersMayWrite(int folder, const struct stat& st) {
    const uid_t self = ::geteuid();
    const TAccessRules rules = AccessRulesOf(folder, st);
    if (rules.acl.empty()) {
        return (IsOther(st.st_uid, self) && (st.st_mode & S_IWUSR) != 0) ||
               (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    }
    const auto mask = std::find_if(rules.acl.begin(), rules.acl.end(),
                                   [](const TAclEntry& e) { return e.tag == kMask; });
    const bool maskWrites = mask == rules.acl.end() || MayWrite(mask->perm);
    return std::any_of(rules.acl.begin(), rules.acl.end(), [&](const TAclEntry& e) {
        return EntryLetsOthersWrite(e, self, st.st_uid, maskWrites);
    });
}

} // namespace

bool TrustedIn(int folder, uid_t owner) {
    struct stat dir {};
    if (::fstat(folder, &dir) != 0) {
        return false;
    }
    const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
    return !shared || owner == ::geteuid() || owner == dir.st_uid;
}

bool LinkTrustedIn(int folder, uid_t owner) {
    if (owner == ::geteuid() || owner == 0) {
        return true;
    }
    struct stat dir {};
    return ::fstat(folder, &dir) == 0 && !OthersMayWrite(folder, dir);
}

} // namespace cadrimo
