#include "output/existing_file.h"

#include "calc/calc_error.h"
#include "output/file_descriptor.h"
#include "output/file_error.h"
#include "output/link_rules.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cadrimo {

namespace {

[[noreturn]] void ThrowReadError(int error, const std::filesystem::path& path) {
    throw TCalcError(FileErrorText(error), path.string());
}

} // namespace

std::optional<std::string> ReadExistingFile(const std::filesystem::path& path,
                                            const TFileAt& target) {
    struct stat st {};
    if (::fstatat(target.folder.get(), target.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        ThrowReadError(errno, path);
    }
    if (S_ISDIR(st.st_mode)) {
        ThrowReadError(EISDIR, path);
    }
    if (!S_ISREG(st.st_mode)) {
        throw TCalcError(kNotARegularFile, path.string());
    }
    // Without blocking, so that a FIFO put there meanwhile cannot stall the run.
    const TFd file(::openat(target.folder.get(), target.name.c_str(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid() || ::fstat(file.get(), &st) != 0) {
        ThrowReadError(errno, path);
    }
    if (!S_ISREG(st.st_mode)) {
        throw TCalcError(kNotARegularFile, path.string());
    }
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowReadError(errno, path);
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace cadrimo
