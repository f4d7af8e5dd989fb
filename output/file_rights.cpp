#include "output/file_rights.h"

#include "output/extended_attributes.h"
#include "output/file_access.h"
#include "output/file_error.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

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
    const TAccessRules before = AccessRulesOf(from, old);
    const TAccessRules after = AccessRulesOf(to, now);
    if (Widens(before, after, ::geteuid(), OwnGroups())) {
        return false;
    }
    return ownerKept || old.st_uid == ::geteuid() || OldOwnerMayWrite(before, after);
}

} // namespace cadrimo
