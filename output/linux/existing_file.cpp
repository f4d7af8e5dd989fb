#include "output/existing_file.h"

#include "calc/calc_error.h"
#include "output/file_error.h"
#include "output/link_rules.h"
#include "output/linux/shared_folder.h"
#include "output/lock_holder.h"
#include "output/posix/append_only.h"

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

// Another process's lease on the file: the open is refused rather than wait for its holder to
// let go. Named where the system tells who holds it.
[[noreturn]] void ThrowLeased(int folder, const char* name, const std::filesystem::path& path) {
    std::string text = FileErrorText(EWOULDBLOCK);
#ifdef __EMSCRIPTEN__
    // The page has no other process to hold a lease, and reading /proc/locks would bring the
    // C++ streams into it, a third of its size.
    static_cast<void>(folder);
    static_cast<void>(name);
#else
    if (const std::optional<TLockHolder> holder = FindLeaseHolder(folder, name)) {
        text += " (a lease held by " + HolderText(*holder) + ")";
    }
#endif
    throw TCalcError(text, path.string());
}

// What a write refuses before it opens the file, and again on the file it opened.
void CheckKind(const struct stat& st, int folder, TFileAccess access,
               const std::filesystem::path& path) {
    if (S_ISDIR(st.st_mode)) {
        ThrowFileError(EISDIR, path);
    }
    CheckRegular(st, path);
    if (access != TFileAccess::Read && !TrustedIn(folder, st.st_uid)) {
        ThrowFileError(EACCES, path);
    }
}

// Whether the file `name`, which the user may write, is a running program that no open for
// writing is let through to. Only a file that may be run can be one: no other is opened.
bool BusyText(int folder, const char* name, const struct stat& st) {
    if ((st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0) {
        return false;
    }
    const TFd probe(::openat(folder, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    return !probe.valid() && errno == ETXTBSY;
}

// A running program at the include file's name: judged writable as the kernel's access check
// says, and opened for reading, so that a replacement can carry its rights over.
void OpenBusy(TExistingFile& existing, int folder, const char* name,
              const std::filesystem::path& path) {
    if (::faccessat(folder, name, W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
        ThrowFileError(errno, path);
    }
    existing.fd.Reset(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!existing.fd.valid()) {
        ThrowFileError(ETXTBSY, path);
    }
    existing.readable = true;
    existing.busy = true;
}

// What an open for writing would find, found out without one.
void OpenToJudge(TExistingFile& existing, int folder, const char* name,
                 const std::filesystem::path& path) {
    constexpr int kAsUsed = AT_EACCESS | AT_SYMLINK_NOFOLLOW;
    existing.fd.Reset(::openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!existing.fd.valid() || ::fstat(existing.fd.get(), &existing.st) != 0) {
        ThrowFileError(errno, path);
    }
    CheckKind(existing.st, folder, TFileAccess::JudgeWrite, path);
    if (::faccessat(folder, name, W_OK, kAsUsed) != 0) {
        ThrowFileError(errno, path);
    }
    if (AppendOnly(existing.fd.get())) {
        ThrowFileError(EPERM, path);
    }
    existing.readable = ::faccessat(folder, name, R_OK, kAsUsed) == 0;
    existing.busy = BusyText(folder, name, existing.st);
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
    CheckKind(existing.st, folder, access, path);
    if (access == TFileAccess::JudgeWrite) {
        OpenToJudge(existing, folder, name, path);
        return existing;
    }
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const int first = access == TFileAccess::Write ? O_RDWR : O_RDONLY;
    existing.fd.Reset(::openat(folder, name, first | kFlags));
    existing.readable = existing.fd.valid();
    if (!existing.fd.valid() && errno == EACCES && access == TFileAccess::Write) {
        existing.fd.Reset(::openat(folder, name, O_WRONLY | kFlags));
    }
    if (!existing.fd.valid() && errno == ETXTBSY && access == TFileAccess::Write) {
        OpenBusy(existing, folder, name, path);
    }
    if (!existing.fd.valid() && errno == EWOULDBLOCK) {
        ThrowLeased(folder, name, path);
    }
    if (!existing.fd.valid() || ::fstat(existing.fd.get(), &existing.st) != 0) {
        ThrowFileError(errno, path);
    }
    CheckKind(existing.st, folder, access, path);
    return existing;
}

std::optional<std::string> ReadUpTo(int fd, std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t done = 0;
    while (done < count) {
        const ssize_t read =
            ::pread(fd, bytes.data() + done, count - done, static_cast<off_t>(done));
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read < 0) {
            return std::nullopt;
        }
        if (read == 0) {
            break;
        }
        done += static_cast<std::size_t>(read);
    }
    bytes.resize(done);
    return bytes;
}

TComparison CompareExistingFile(const std::filesystem::path& path, const TFileAt& target,
                                const std::string& content, std::string* differing) {
    const TExistingFile existing = OpenExistingFile(path, target, TFileAccess::Read);
    if (!existing.Exists()) {
        return TComparison::Missing;
    }
    const std::optional<TComparison> compared =
        CompareOpenFile(static_cast<std::uint64_t>(existing.st.st_size), content, differing,
                        [&](std::size_t count) { return ReadUpTo(existing.fd.get(), count); });
    if (!compared) {
        ThrowFileError(errno, path);
    }
    return *compared;
}

} // namespace cadrimo
