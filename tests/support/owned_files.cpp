/*
 * Sets up folders and files with a chosen owner and mode, and reads an entry's metadata back.
 */
#include "support/owned_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace cadrimo::test_support {

struct stat StatOf(const std::filesystem::path& path) {
    // Zeroed first, because a failing lstat is ignored and the zeros are then the answer.
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

void MakeFolder(const std::filesystem::path& path, mode_t mode, uid_t uid, gid_t gid) {
    std::filesystem::create_directory(path);
    ASSERT_EQ(::chown(path.c_str(), uid, gid), 0);
    // The mode comes after the owner, since chown may clear set-id bits; chmod also bypasses the
    // umask, which creation does not.
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

void MakeFile(const std::filesystem::path& path, const std::string& bytes, mode_t mode, uid_t uid,
              gid_t gid) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A failed ASSERT leaves only this function; the calling test goes on unless it checks for the
    // failure.
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    ASSERT_EQ(::chown(path.c_str(), uid, gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

} // namespace cadrimo::test_support
