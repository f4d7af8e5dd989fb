#pragma once

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace cadrimo::test_support {

// The entry at `path` itself, a link not followed (all zero where there is none).
struct stat StatOf(const std::filesystem::path& path);

// A folder or a file with the given mode and owner, as root sets them up for another user.
void MakeFolder(const std::filesystem::path& path, mode_t mode, uid_t uid = 0, gid_t gid = 0);
void MakeFile(const std::filesystem::path& path, const std::string& bytes, mode_t mode,
              uid_t uid = 0, gid_t gid = 0);

} // namespace cadrimo::test_support
