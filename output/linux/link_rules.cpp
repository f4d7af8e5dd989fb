#include "output/link_rules.h"

#include "output/file_error.h"
#include "output/linux/file_access.h"
#include "output/linux/shared_folder.h"

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace cadrimo {

namespace {

constexpr int kMaxLinks = 40; // as the kernel allows before ELOOP
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int kEntryFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;

// The target of the link open as `link` (O_PATH, O_NOFOLLOW), read through that descriptor so
// that it is the link that was judged; none, with errno set, where it cannot be read.
std::optional<std::string> TargetOf(int link) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t size = ::readlinkat(link, "", buffer.data(), buffer.size());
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

bool IsAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// Where a path starts: the root for an absolute one, else the working directory.
TFd StartOf(const std::string& path) {
    return TFd(::openat(AT_FDCWD, IsAbsolute(path) ? "/" : ".", kFolderFlags));
}

// A walk along a path, one part at a time, each entry opened once (O_PATH, O_NOFOLLOW) and
// judged, read and entered through that descriptor, so that nothing swapped in meanwhile is
// taken for what was judged.
class TWalk {
public:
    // `shown`: the start's path as the user gave it, for naming a refused link.
    TWalk(TFd start, std::deque<std::string> parts, std::string shown)
        : parts_(std::move(parts)), shown_(std::move(shown)) {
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
            if (const int error = Step(part, endsHere); error != 0) {
                return error;
            }
        }
        return 0;
    }

    TFileAt& At() { return at_; }
    // The link the walk refused as planted, if it did: its path and its owner.
    const std::optional<TErrorCause>& Planted() const { return planted_; }

private:
    // One part: arrives at it, enters it or expands it. 0, else errno.
    int Step(const std::string& part, bool endsHere) {
        TFd entry(::openat(at_.folder.get(), part.c_str(), kEntryFlags));
        if (!entry.valid()) {
            return endsHere && errno == ENOENT ? Arrive(part) : errno;
        }
        struct stat st {};
        if (::fstat(entry.get(), &st) != 0) {
            return errno;
        }
        if (S_ISLNK(st.st_mode)) {
            return Expand(part, entry.get(), st);
        }
        return endsHere ? Arrive(part) : Enter(part, std::move(entry), st);
    }

    int Arrive(const std::string& name) {
        at_.name = name;
        return 0;
    }

    // ".." included: the kernel took it to the parent of the folder the walk is in.
    int Enter(const std::string& part, TFd folder, const struct stat& st) {
        if (!S_ISDIR(st.st_mode)) {
            return ENOTDIR;
        }
        at_.folder = std::move(folder);
        shown_ = ShownPath(part);
        return 0;
    }

    // Puts the parts of the target of the link `name`, open as `link`, before the rest.
    int Expand(const std::string& name, int link, const struct stat& st) {
        if (++links_ > kMaxLinks) {
            return ELOOP;
        }
        if (!LinkTrustedIn(at_.folder.get(), st.st_uid)) {
            planted_ = TErrorCause{ShownPath(name), "a link of user " + UserName(st.st_uid) +
                                                        " in a folder others may write: "
                                                        "not followed"};
            return EACCES;
        }
        const std::optional<std::string> target = TargetOf(link);
        if (!target) {
            return errno;
        }
        if (target->empty()) {
            return ENOENT;
        }
        if (IsAbsolute(*target)) {
            at_.folder = StartOf(*target);
            shown_ = "/";
            if (!at_.folder.valid()) {
                return errno;
            }
        }
        const std::deque<std::string> expanded = PartsOf(*target);
        parts_.insert(parts_.begin(), expanded.begin(), expanded.end());
        return 0;
    }

    // The entry `name` of the folder the walk is in, as a path from where it started; not
    // cleaned, since ".." after a link is not where the text would say.
    std::string ShownPath(const std::string& name) const {
        if (shown_.empty()) {
            return name;
        }
        return shown_.back() == '/' ? shown_ + name : shown_ + "/" + name;
    }

    TFileAt at_;
    std::deque<std::string> parts_;
    std::string shown_;
    int links_ = 0;
    std::optional<TErrorCause> planted_;
};

} // namespace

std::filesystem::path DirectoryOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

THandle WalkToFolder(const std::filesystem::path& dir, std::optional<TErrorCause>* planted) {
    const std::string path = dir.string();
    TWalk walk(StartOf(path), PartsOf(path), IsAbsolute(path) ? "/" : "");
    if (const int error = walk.Run(true); error != 0) {
        if (planted != nullptr) {
            *planted = walk.Planted();
        }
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
    TWalk walk(TFd(::openat(folder, ".", kFolderFlags)), {name}, file.parent_path().string());
    if (const int error = walk.Run(false); error != 0) {
        throw TCalcError(FileErrorText(error), file.string()).WithCause(walk.Planted());
    }
    return std::move(walk.At());
}

} // namespace cadrimo
