#include "output/link_rules.h"

#include "output/file_error.h"

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace cadrimo {

namespace {

constexpr int kMaxLinks = 40; // as the kernel allows before ELOOP

// The kernel's rule for links in shared folders (fs.protected_symlinks), applied by hand: in a
// sticky, world-writable folder such as /tmp anyone may add a link, and only the follower's own
// links and the folder owner's are trusted.
bool MayFollow(int folder, const struct stat& link) {
    struct stat dir {};
    if (::fstat(folder, &dir) != 0) {
        return false;
    }
    const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == dir.st_uid;
}

std::string ReadLinkAt(int folder, const std::string& name, const std::filesystem::path& file) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t size = ::readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
        if (size < 0) {
            ThrowFileError(errno, file);
        }
        if (static_cast<std::size_t>(size) < buffer.size()) {
            return {buffer.data(), static_cast<std::size_t>(size)};
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The parts of a link's target, in order; "" for a trailing slash.
std::deque<std::string> PartsOf(const std::string& target) {
    std::deque<std::string> parts;
    std::size_t start = 0;
    while (start <= target.size()) {
        const std::size_t end = std::min(target.find('/', start), target.size());
        parts.push_back(target.substr(start, end - start));
        start = end + 1;
    }
    // A leading slash gives an empty first part: the walk starts at the root instead.
    if (!target.empty() && target.front() == '/') {
        parts.pop_front();
    }
    return parts;
}

TFd OpenFolder(int at, const char* name, const std::filesystem::path& file) {
    TFd folder(::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid()) {
        ThrowFileError(errno, file);
    }
    return folder;
}

} // namespace

std::filesystem::path DirectoryOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

TFileAt FollowLinks(const std::filesystem::path& file) {
    TFileAt at;
    // The folder the run was given is resolved by the kernel, as any program would.
    at.folder.Reset(::open(DirectoryOf(file).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!at.folder.valid()) {
        ThrowFileError(errno, file);
    }
    std::deque<std::string> parts{file.filename().string()};
    int links = 0;
    while (!parts.empty()) {
        std::string part = parts.front();
        parts.pop_front();
        const bool last = parts.empty();
        if (part.empty() || part == ".") {
            if (!last) {
                continue;
            }
            part.assign(1, '.'); // a target ending in a slash names a folder
        }
        struct stat st {};
        if (::fstatat(at.folder.get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (last && errno == ENOENT) {
                at.name = part;
                return at;
            }
            ThrowFileError(errno, file);
        }
        if (S_ISLNK(st.st_mode)) {
            if (++links > kMaxLinks) {
                ThrowFileError(ELOOP, file);
            }
            if (!MayFollow(at.folder.get(), st)) {
                ThrowFileError(EACCES, file);
            }
            const std::string target = ReadLinkAt(at.folder.get(), part, file);
            if (target.empty()) {
                ThrowFileError(ENOENT, file);
            }
            if (target.front() == '/') {
                at.folder = OpenFolder(AT_FDCWD, "/", file);
            }
            std::deque<std::string> expanded = PartsOf(target);
            parts.insert(parts.begin(), expanded.begin(), expanded.end());
            continue;
        }
        if (last) {
            at.name = part;
            return at;
        }
        at.folder = OpenFolder(at.folder.get(), part.c_str(), file);
    }
    return at; // not reached: the last part returns
}

} // namespace cadrimo
