#include "output/link_rules.h"

#include "output/file_error.h"
#include "output/linux/shared_folder.h"

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace cadrimo {

namespace {

constexpr int kMaxLinks = 40; // as the kernel allows before ELOOP
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The target of the link `name` in `folder`; none, with errno set, where it cannot be read.
std::optional<std::string> ReadLinkAt(int folder, const std::string& name) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t size = ::readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
        if (size < 0) {
            return std::nullopt;
        }
        if (static_cast<std::size_t>(size) < buffer.size()) {
            return std::string(buffer.data(), static_cast<std::size_t>(size));
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The parts of a path, in order; "" for a trailing slash, and none for the leading slash of an
// absolute one (the walk starts at the root instead).
std::deque<std::string> PartsOf(const std::string& path) {
    std::deque<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    if (!path.empty() && path.front() == '/') {
        parts.pop_front();
    }
    return parts;
}

// Where a path starts: the root for an absolute one, else the working directory.
TFd StartOf(const std::string& path) {
    return TFd(::openat(AT_FDCWD, !path.empty() && path.front() == '/' ? "/" : ".", kFolderFlags));
}

// A walk along a path, one part at a time, each link judged before it is followed.
class TWalk {
public:
    TWalk(TFd start, std::deque<std::string> parts) : parts_(std::move(parts)) {
        at_.folder = std::move(start);
    }

    // Walks every part: the last one too where `enterLast` (the walk ends in that folder), else
    // it ends before it, which then names the file (followed where it is a link). 0 once there,
    // else errno.
    int Run(bool enterLast) {
        if (!at_.folder.valid()) {
            return errno;
        }
        while (!parts_.empty()) {
            std::string part = std::move(parts_.front());
            parts_.pop_front();
            const bool endsHere = parts_.empty() && !enterLast;
            if (part.empty() || part == ".") {
                if (!endsHere) {
                    continue;
                }
                part.assign(1, '.'); // a target ending in a slash names a folder
            }
            struct stat st {};
            if (::fstatat(at_.folder.get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                return endsHere && errno == ENOENT ? Arrive(part) : errno;
            }
            if (endsHere && !S_ISLNK(st.st_mode)) {
                return Arrive(part);
            }
            if (const int error = S_ISLNK(st.st_mode) ? Expand(part, st) : Enter(part);
                error != 0) {
                return error;
            }
        }
        return 0;
    }

    TFileAt& At() { return at_; }

private:
    int Arrive(const std::string& name) {
        at_.name = name;
        return 0;
    }

    // ".." included: the kernel takes it to the parent of the folder the walk is in.
    int Enter(const std::string& folder) {
        TFd next(::openat(at_.folder.get(), folder.c_str(), kFolderFlags));
        if (!next.valid()) {
            return errno;
        }
        at_.folder = std::move(next);
        return 0;
    }

    // Puts the parts of the link `name`'s target before the rest of the walk.
    int Expand(const std::string& name, const struct stat& link) {
        if (++links_ > kMaxLinks) {
            return ELOOP;
        }
        if (!TrustedIn(at_.folder.get(), link.st_uid)) {
            return EACCES;
        }
        const std::optional<std::string> target = ReadLinkAt(at_.folder.get(), name);
        if (!target) {
            return errno;
        }
        if (target->empty()) {
            return ENOENT;
        }
        if (target->front() == '/') {
            at_.folder = StartOf(*target);
            if (!at_.folder.valid()) {
                return errno;
            }
        }
        const std::deque<std::string> expanded = PartsOf(*target);
        parts_.insert(parts_.begin(), expanded.begin(), expanded.end());
        return 0;
    }

    TFileAt at_;
    std::deque<std::string> parts_;
    int links_ = 0;
};

} // namespace

bool TrustedIn(int folder, uid_t owner) {
    struct stat dir {};
    if (::fstat(folder, &dir) != 0) {
        return false;
    }
    const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
    return !shared || owner == ::geteuid() || owner == dir.st_uid;
}

std::filesystem::path DirectoryOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

THandle WalkToFolder(const std::filesystem::path& dir) {
    TWalk walk(StartOf(dir.string()), PartsOf(dir.string()));
    if (const int error = walk.Run(true); error != 0) {
        errno = error;
        return TFd();
    }
    return std::move(walk.At().folder);
}

TFolderCheck CheckFolder(const std::filesystem::path& dir) {
    if (WalkToFolder(dir).valid()) {
        return TFolderCheck::Found;
    }
    const int error = errno;
    struct stat st {};
    if (error == ENOTDIR && ::stat(dir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        return TFolderCheck::NotAFolder;
    }
    return error == ENOENT || error == ENOTDIR ? TFolderCheck::Missing : TFolderCheck::Refused;
}

TFileAt FollowLinks(int folder, const std::string& name, const std::filesystem::path& file) {
    TWalk walk(TFd(::openat(folder, ".", kFolderFlags)), {name});
    if (const int error = walk.Run(false); error != 0) {
        ThrowFileError(error, file);
    }
    return std::move(walk.At());
}

} // namespace cadrimo
