#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cadrimo {

// The stored form of a file's access ACL, an extended attribute like the others.
inline constexpr const char* kAccessAclAttribute = "system.posix_acl_access";

// The names of the extended attributes of the open file `fd` the user may list.
std::vector<std::string> AttributeNames(int fd);

// The value of the attribute `name` of `fd`; none where it has none or it cannot be read.
std::optional<std::string> Attribute(int fd, const char* name);

// Sets or removes the attribute `name` of `fd`; false, with errno set, where the system refuses.
bool SetAttribute(int fd, const char* name, const std::string& value);
bool RemoveAttribute(int fd, const char* name);

} // namespace cadrimo
