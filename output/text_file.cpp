#include "output/text_file.h"

#include "calc/calc_error.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace cadrimo {

namespace {

constexpr std::string_view kTemporaryMark = ".cadrimo-";
constexpr std::string_view kTemporaryChars = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTemporarySuffix = 6;
constexpr int kMaxLinks = 40; // as the kernel allows before ELOOP

[[noreturn]] void ThrowFileError(int error, const std::filesystem::path& path) {
    throw TCalcError(FileErrorText(error), path.string());
}

// A descriptor closed on every way out; Close() reports what close(2) says.
class TFd {
public:
    explicit TFd(int fd = -1) : fd_(fd) {}
    ~TFd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;

    void Reset(int fd) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// Removes the temporary file unless it has taken its place.
class TTemporaryGuard {
public:
    explicit TTemporaryGuard(std::filesystem::path path) : path_(std::move(path)) {}
    ~TTemporaryGuard() {
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }
    TTemporaryGuard(const TTemporaryGuard&) = delete;
    TTemporaryGuard& operator=(const TTemporaryGuard&) = delete;

    void Release() { path_.clear(); }

private:
    std::filesystem::path path_;
};

} // namespace

std::filesystem::path DirectoryOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

std::filesystem::path ResolveLinks(const std::filesystem::path& path) {
    std::filesystem::path current = path;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return current;
        }
        if (hops == kMaxLinks) {
            ThrowFileError(ELOOP, path);
        }
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error) {
            ThrowFileError(error.value(), path);
        }
        current = target.is_absolute() ? target : DirectoryOf(current) / target;
    }
}

namespace {

std::string TemporaryName(std::string_view name) {
    static std::mt19937_64 random{std::random_device{}()};
    std::string temporary = "." + std::string(name) + std::string(kTemporaryMark);
    for (std::size_t i = 0; i < kTemporarySuffix; ++i) {
        temporary += kTemporaryChars[random() % kTemporaryChars.size()];
    }
    return temporary;
}

// Writes all of `content`; false with errno set when the system refuses.
bool WriteAll(int fd, const std::string& content) {
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// The old way, for a folder that lets the user change its files but not add any: truncate and
// write the file itself.
void WriteInPlace(TFd& fd, const std::string& content, const std::filesystem::path& path) {
    if (::ftruncate(fd.get(), 0) != 0 || !WriteAll(fd.get(), content) || ::fsync(fd.get()) != 0) {
        ThrowFileError(errno, path);
    }
    if (fd.Close() != 0) {
        ThrowFileError(errno, path);
    }
}

// Makes the rename durable. A folder the user may not read cannot be opened to sync it; the
// file is in place all the same.
void SyncDirectory(const std::filesystem::path& dir, const std::filesystem::path& path) {
    TFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == EACCES) {
            return;
        }
        ThrowFileError(errno, path);
    }
    if (::fsync(fd.get()) != 0) {
        ThrowFileError(errno, path);
    }
}

} // namespace

std::string FileErrorText(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return kFileAccessDenied;
    default:
        break;
    }
    std::string text = std::system_category().message(error);
    if (text.empty() || text.rfind("Unknown error", 0) == 0) {
        text = "I/O error " + std::to_string(error);
    }
    return text;
}

bool IsTemporaryNameOf(std::string_view candidate, std::string_view name) {
    const std::size_t prefix = 1 + name.size() + kTemporaryMark.size();
    if (candidate.size() != prefix + kTemporarySuffix || candidate.front() != '.' ||
        candidate.substr(1, name.size()) != name ||
        candidate.substr(1 + name.size(), kTemporaryMark.size()) != kTemporaryMark) {
        return false;
    }
    return candidate.substr(prefix).find_first_not_of(kTemporaryChars) == std::string_view::npos;
}

void RemoveStaleTemporaries(const std::filesystem::path& dir, std::string_view name) {
    std::error_code error;
    const std::filesystem::path folder = dir.empty() ? std::filesystem::path(".") : dir;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (IsTemporaryNameOf(entry.path().filename().native(), name)) {
            ::unlink(entry.path().c_str());
        }
    }
}

std::string CrLfText(const std::vector<std::string>& lines) {
    std::string content;
    for (const std::string& line : lines) {
        content += line;
        content += "\r\n";
    }
    return content;
}

void WriteTextFile(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    WriteTextFile(path, ResolveLinks(path), lines);
}

void WriteTextFile(const std::filesystem::path& path, const std::filesystem::path& target,
                   const std::vector<std::string>& lines) {
    const std::string content = CrLfText(lines);

    // The old file must be one the user may write: a rename would replace even a read-only
    // file in a writable folder. Opened without blocking, it proves that, and it is what the
    // in-place way writes to.
    struct stat old {};
    TFd oldFile;
    if (::lstat(target.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) {
            ThrowFileError(EISDIR, path);
        }
        if (!S_ISREG(old.st_mode)) {
            throw TCalcError(kNotARegularFile, path.string());
        }
        oldFile.Reset(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!oldFile.valid() || ::fstat(oldFile.get(), &old) != 0) {
            ThrowFileError(errno, path);
        }
        if (!S_ISREG(old.st_mode)) {
            throw TCalcError(kNotARegularFile, path.string());
        }
    } else if (errno != ENOENT) {
        ThrowFileError(errno, path);
    }
    const bool replacing = oldFile.valid();

    const std::filesystem::path dir = DirectoryOf(target);
    std::filesystem::path temporaryPath;
    TFd temporary;
    // A new file is created with 0666 less the umask; a replacement stays private until it has
    // the old file's mode.
    for (int attempt = 0; attempt < 100 && !temporary.valid(); ++attempt) {
        temporaryPath = dir / TemporaryName(target.filename().native());
        temporary.Reset(::open(temporaryPath.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               replacing ? 0600 : 0666));
        if (!temporary.valid() && errno != EEXIST) {
            break;
        }
    }
    if (!temporary.valid()) {
        const int error = errno;
        if (replacing && (error == EACCES || error == EPERM)) {
            WriteInPlace(oldFile, content, path);
            return;
        }
        ThrowFileError(error, path);
    }
    TTemporaryGuard guard(temporaryPath);

    if (!WriteAll(temporary.get(), content)) {
        ThrowFileError(errno, path);
    }
    if (replacing) {
        // The owner only where the system lets us; a user's own files keep theirs anyway.
        static_cast<void>(::fchown(temporary.get(), old.st_uid, old.st_gid));
        if (::fchmod(temporary.get(), old.st_mode & 07777) != 0) {
            ThrowFileError(errno, path);
        }
    }
    if (::fsync(temporary.get()) != 0 || temporary.Close() != 0) {
        ThrowFileError(errno, path);
    }
    if (::rename(temporaryPath.c_str(), target.c_str()) != 0) {
        ThrowFileError(errno, path);
    }
    guard.Release();
    SyncDirectory(dir, path);
}

void TreatFileSizeLimitAsError() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace cadrimo
