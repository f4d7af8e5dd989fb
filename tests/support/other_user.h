#pragma once

#include "support/child.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace cadrimo::test_support {

// A user the tests act as, beside root: its ids and the groups its process holds.
struct TUser {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};

// Why the tests cannot act as other users here ("" when they can: the test runs as root).
std::string WhyNoOtherUsers();

// The user `nobody` with no groups beyond its own; with `groups` when given.
TUser Nobody(std::vector<gid_t> groups = {});
// A user of the user database other than root and nobody whose own group is its primary one
// ("daemon" on Debian), for the tests that need the database to know someone's groups.
std::optional<TUser> SystemUser();

// Copies `program` into `dir`, which it lets everyone search, and gives the copy's path: another
// user may run the copy even where the build's folder is out of that user's reach.
std::filesystem::path CopyForOtherUsers(const std::filesystem::path& program,
                                        const std::filesystem::path& dir);

// Runs `body` in a child process as `user` (after RunInChild). Needs root.
TChildResult RunAs(const TUser& user, const std::function<int()>& body,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace cadrimo::test_support
