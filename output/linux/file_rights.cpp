#include "output/posix/file_rights.h"

#include "output/file_error.h"
#include "output/linux/extended_attributes.h"
#include "output/linux/file_access.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>
#ifndef __EMSCRIPTEN__
#include <linux/capability.h>
#include <sys/syscall.h>
#endif

namespace cadrimo {

namespace {

// Copies what the user may read and set, and leaves the new file no access ACL where the old
// one had none (a folder's default ACL gives every new file one); false when the access ACL was
// not made the old file's.
bool CopyAttributes(int from, int to) {
    bool aclKept = true;
    bool hadAcl = false;
    for (const std::string& name : AttributeNames(from)) {
        const std::optional<std::string> value = Attribute(from, name.c_str());
        const bool set = value && SetAttribute(to, name.c_str(), *value);
        if (name == kAccessAclAttribute) {
            hadAcl = true;
            aclKept = set;
        }
    }
    if (!hadAcl && !RemoveAttribute(to, kAccessAclAttribute) && errno != ENODATA &&
        errno != ENOTSUP) {
        aclKept = false;
    }
    return aclKept;
}

// Whether the old owner, who is not the running user, may still write the new file wherever it
// could write the old one.
bool OldOwnerMayWrite(const TAccessRules& before, const TAccessRules& after) {
    if (before.owner == 0) {
        return true; // root may write any file
    }
    const std::vector<gid_t> groups = GroupsOf(before.owner);
    return !Grants(before, before.owner, groups, kMayWrite) ||
           Grants(after, before.owner, groups, kMayWrite);
}

// Whether a new file of `after` allows what the old one of `before` did: nobody may read or
// write it who could not the old one, and the old owner, where it is not the new one's, may
// still write it wherever it could.
bool AllowsTheSame(const TAccessRules& before, const TAccessRules& after, bool ownerKept) {
    if (Widens(before, after, ::geteuid(), OwnGroups())) {
        return false;
    }
    return ownerKept || before.owner == ::geteuid() || OldOwnerMayWrite(before, after);
}

#ifndef __EMSCRIPTEN__
// Whether the process holds the capability `capability` (below 32) in its effective set.
bool HasCapability(unsigned capability) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> data{};
    if (::syscall(SYS_capget, &header, data.data()) != 0) {
        return ::geteuid() == 0;
    }
    return (data[0].effective & (1U << capability)) != 0;
}
#endif

bool MayChangeOwners() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return HasCapability(CAP_CHOWN);
#endif
}

// fchown of the running user's own file to `group` without CAP_CHOWN: one of its groups.
bool InOwnGroups(gid_t group) {
    const std::vector<gid_t> groups = OwnGroups();
    return std::find(groups.begin(), groups.end(), group) != groups.end();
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
    // The result, not the intent: what the new file allows, as the kernel will judge it.
    struct stat now {};
    if (::fstat(to, &now) != 0) {
        ThrowFileError(errno, file);
    }
    return AllowsTheSame(AccessRulesOf(from, old), AccessRulesOf(to, now), ownerKept);
}

bool PredictRightsKept(int from, const struct stat& old) {
    const bool mayChown = MayChangeOwners();
    const bool groupKept = mayChown || InOwnGroups(old.st_gid);
    const bool ownerKept = mayChown || (old.st_uid == ::geteuid() && groupKept);
    if (!groupKept) {
        return false;
    }
    const TAccessRules before = AccessRulesOf(from, old);
    TAccessRules after = before;
    after.owner = ownerKept ? old.st_uid : ::geteuid();
    after.mode = old.st_mode & (S_IFMT | 01777);
    return AllowsTheSame(before, after, ownerKept);
}

bool MayOverrideStickyFolders() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return HasCapability(CAP_FOWNER);
#endif
}

} // namespace cadrimo
