/*
 * Provokes write failures on real files. TWriteProtect removes the write bits, or sets the
 * immutable attribute as root, then proves the effect by trying a write; its destructor lifts the
 * protection. FillLeaving instead uses up the space of a file system.
 */
#include "support/file_faults.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace cadrimo::test_support {

namespace {

// Reads the flags first and changes one bit, so that the file's other attributes survive. Returns
// false when the open or either ioctl fails, as on file systems without these flags.
bool SetImmutable(const std::filesystem::path& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

} // namespace

TWriteProtect::TWriteProtect(std::filesystem::path path) : path_(std::move(path)) {
    namespace fs = std::filesystem;
    if (::geteuid() != 0) {
        fs::permissions(path_,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    } else if (SetImmutable(path_, true)) {
        immutable_ = true;
    } else {
        why_ = "running as root, and the file system of " + path_.string() +
               " has no immutable attribute, so nothing here can refuse root a write";
        return;
    }
    // Changing the mode or the attribute proves nothing by itself, so `active_` comes from a real
    // attempt.
    active_ = WritesRefused();
    if (!active_ && why_.empty()) {
        why_ = "writes to " + path_.string() + " are not refused";
    }
}

TWriteProtect::~TWriteProtect() {
    namespace fs = std::filesystem;
    // While the attribute is set not even root can delete the path, so it has to be cleared before
    // a test can clean up.
    if (immutable_) {
        SetImmutable(path_, false);
    } else if (::geteuid() != 0) {
        // The error_code overload keeps a path that is already gone from throwing out of the
        // destructor.
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_write, fs::perm_options::add, ignored);
    }
}

bool TWriteProtect::WritesRefused() const {
    if (std::filesystem::is_directory(path_)) {
        const std::filesystem::path probe = path_ / ".write-probe";
        // O_EXCL makes the open fail on an existing file, so the unlink below removes only a probe
        // created here.
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
            return false;
        }
        return true;
    }
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return true;
}

void FillLeaving(const std::filesystem::path& filler, int pages) {
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << filler;
    const std::string page(4096, 'x');
    off_t size = 0;
    // Writes until one fails or takes nothing; a short write still counts by its real length.
    for (ssize_t n; (n = ::write(fd, page.data(), page.size())) > 0;) {
        size += n;
    }
    // Cutting the tail frees the pages: 10 written and `pages` 2 leave a file of 32768 bytes. With
    // fewer written than asked for, the length is negative and ftruncate fails.
    const int truncated = ::ftruncate(fd, size - pages * off_t{4096});
    ::close(fd);
    ASSERT_EQ(truncated, 0) << filler;
}

} // namespace cadrimo::test_support
