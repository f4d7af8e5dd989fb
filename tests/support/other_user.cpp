/*
 * Lets a test run code as a user other than root, in a forked child that gives up root's ids
 * first. Nobody and SystemUser supply the ids and RunAs applies them. WhyNoOtherUsers takes that
 * same path once with an empty body, so any failure on the way shows before a test relies on it.
 */
#include "support/other_user.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace cadrimo::test_support {

std::string WhyNoOtherUsers() {
    if (::geteuid() != 0) {
        return "acting as another user needs root";
    }
    // Root in a container may lack the right to change its user.
    return RunAs(Nobody(), [] { return 0; }).exitCode == 0
               ? ""
               : "root here may not act as the user nobody";
}

TUser Nobody(std::vector<gid_t> groups) {
    const passwd* entry = ::getpwnam("nobody");
    const uid_t uid = entry != nullptr ? entry->pw_uid : 65534;
    const gid_t gid = entry != nullptr ? entry->pw_gid : 65534;
    // The own group goes first, so the list RunAs hands to setgroups holds it even when the caller
    // names others.
    groups.insert(groups.begin(), gid);
    return {uid, gid, groups};
}

std::optional<TUser> SystemUser() {
    const passwd* entry = ::getpwnam("daemon");
    if (entry == nullptr || entry->pw_uid == 0) {
        return std::nullopt;
    }
    return TUser{entry->pw_uid, entry->pw_gid, {entry->pw_gid}};
}

std::filesystem::path CopyForOtherUsers(const std::filesystem::path& program,
                                        const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    fs::permissions(dir, fs::perms(0755));
    fs::path copy = dir / program.filename();
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms(0755));
    return copy;
}

TChildResult RunAs(const TUser& user, const std::function<int()>& body,
                   std::chrono::milliseconds timeout) {
    return RunInChild(
        [&] {
            // The user id must change last: once root is given up, the process may no longer set
            // its groups. Setting the saved ids too keeps `body` from switching back.
            if (::setgroups(user.groups.size(), user.groups.data()) != 0 ||
                ::setresgid(user.gid, user.gid, user.gid) != 0 ||
                ::setresuid(user.uid, user.uid, user.uid) != 0) {
                // Kept apart from the 125 that RunInChild reports for a throwing body.
                return 124;
            }
            return body();
        },
        timeout);
}

} // namespace cadrimo::test_support
