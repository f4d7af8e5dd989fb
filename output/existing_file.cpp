/*
 * Opens an include file relative to its folder's descriptor and reads it whole. The name is
 * checked before opening and the descriptor again afterwards, so the status handed back is that of
 * the file really opened. A missing file gives an empty result; other failures throw with the
 * caller's path.
 */
#include "output/existing_file.h"

#include "calc/calc_error.h"
#include "output/file_error.h"
#include "output/link_rules.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace cadrimo {

namespace {

void CheckRegular(const struct stat& st, const std::filesystem::path& path) {
    if (!S_ISREG(st.st_mode)) {
        throw TCalcError(kNotARegularFile, path.string());
    }
}

} // namespace

TExistingFile OpenExistingFile(const std::filesystem::path& path, const TFileAt& target,
                               TFileAccess access) {
    TExistingFile existing;
    const int folder = target.folder.get();
    const char* name = target.name.c_str();
    if (::fstatat(folder, name, &existing.st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            ThrowFileError(errno, path);
        }
        return existing;
    }
    // Caught ahead of CheckRegular so that a folder gets the system's own text for EISDIR.
    if (S_ISDIR(existing.st.st_mode)) {
        ThrowFileError(EISDIR, path);
    }
    CheckRegular(existing.st, path);
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const int first = access == TFileAccess::Write ? O_RDWR : O_RDONLY;
    existing.fd.Reset(::openat(folder, name, first | kFlags));
    existing.readable = existing.fd.valid();
    // A file the user may write but not read still opens, write-only; readable was set before this
    // and stays false.
    if (!existing.fd.valid() && errno == EACCES && access == TFileAccess::Write) {
        existing.fd.Reset(::openat(folder, name, O_WRONLY | kFlags));
    }
    // The name may have come to lead to another file since fstatat, so the status is taken afresh
    // from the descriptor.
    if (!existing.fd.valid() || ::fstat(existing.fd.get(), &existing.st) != 0) {
        ThrowFileError(errno, path);
    }
    CheckRegular(existing.st, path);
    return existing;
}

std::optional<std::string> ReadAll(int fd) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        // Reading at the offset of the bytes gathered so far starts at the beginning and leaves
        // the descriptor's own position alone.
        const ssize_t read = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read < 0) {
            return std::nullopt;
        }
        // Only a read of zero bytes is the end; a short read just goes round again.
        if (read == 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(read));
    }
}

std::optional<std::string> ReadExistingFile(const std::filesystem::path& path,
                                            const TFileAt& target) {
    const TExistingFile existing = OpenExistingFile(path, target, TFileAccess::Read);
    if (!existing.Exists()) {
        return std::nullopt;
    }
    std::optional<std::string> bytes = ReadAll(existing.fd.get());
    if (!bytes) {
        ThrowFileError(errno, path);
    }
    return bytes;
}

} // namespace cadrimo
