#include "output/lock_holder.h"

#include "output/linux/file_access.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

namespace cadrimo {

namespace {

// The holder named by one line of /proc/locks ("1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0
// EOF") where it is a lock of `wanted` (FLOCK, LEASE) held (not waited for: "1: -> FLOCK ...")
// on the file `st`.
std::optional<pid_t> HolderIn(const std::string& line, const struct stat& st,
                              const std::string& wanted) {
    std::istringstream fields(line);
    std::string number, kind, advisory, access, device;
    long pid = 0;
    if (!(fields >> number >> kind >> advisory >> access >> pid >> device) || kind != wanted ||
        pid <= 0) {
        return std::nullopt;
    }
    unsigned deviceMajor = 0, deviceMinor = 0;
    unsigned long long inode = 0;
    if (std::sscanf(device.c_str(), "%x:%x:%llu", &deviceMajor, &deviceMinor, &inode) != 3 ||
        deviceMajor != major(st.st_dev) || deviceMinor != minor(st.st_dev) || inode != st.st_ino) {
        return std::nullopt;
    }
    return static_cast<pid_t>(pid);
}

// The value of the field `key` ("Name:") of /proc/PID/status; "" where there is none.
std::string StatusField(pid_t pid, const std::string& key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            const std::size_t start = line.find_first_not_of(" \t", key.size());
            return start == std::string::npos ? std::string() : line.substr(start);
        }
    }
    return {};
}

// The user of a /proc status "Uid:" field by name; "" where the field holds no number.
std::string UserOfUidField(const std::string& uidText) {
    std::istringstream number(uidText);
    uid_t uid = 0;
    if (!(number >> uid)) {
        return {};
    }
    return UserName(uid);
}

enum class TLife { Holding, Ended, Elsewhere, Unseen };

// Whether the process `pid` still holds a descriptor of the file `st`. Where its descriptors
// cannot be read (another user's process), it is taken to hold it as /proc/locks says.
TLife LifeOf(pid_t pid, const struct stat& st) {
    const std::string fdFolder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* fds = ::opendir(fdFolder.c_str());
    if (fds == nullptr) {
        return errno == ENOENT ? TLife::Ended : TLife::Unseen;
    }
    TLife life = TLife::Elsewhere;
    while (const dirent* entry = ::readdir(fds)) {
        struct stat open {};
        if (entry->d_name[0] != '.' &&
            ::stat((fdFolder + "/" + entry->d_name).c_str(), &open) == 0 &&
            open.st_dev == st.st_dev && open.st_ino == st.st_ino) {
            life = TLife::Holding;
            break;
        }
    }
    ::closedir(fds);
    // A zombie has closed all it had: it has ended, though its parent has not yet reaped it.
    if (life == TLife::Elsewhere && StatusField(pid, "State:").rfind('Z', 0) == 0) {
        life = TLife::Ended;
    }
    return life;
}

// The first holder of a lock of `kind` on the file `st` that /proc/locks lists.
std::optional<TLockHolder> HolderOf(const struct stat& st, const std::string& kind) {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        if (const std::optional<pid_t> pid = HolderIn(line, st, kind)) {
            const TLife life = LifeOf(*pid, st);
            TLockHolder holder;
            holder.pid = *pid;
            if (life == TLife::Ended) {
                holder.ended = true;
                return holder;
            }
            if (life == TLife::Elsewhere) {
                return std::nullopt; // the number now names a process that does not hold it
            }
            holder.command = StatusField(*pid, "Name:");
            // Real, effective, saved and file-system user: the first is whose process it is.
            holder.user = UserOfUidField(StatusField(*pid, "Uid:"));
            return holder;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<TLockHolder> FindLockHolder(TNativeHandle fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        return std::nullopt;
    }
    return HolderOf(st, "FLOCK");
}

std::optional<TLockHolder> FindLeaseHolder(TNativeHandle folder, const std::string& name) {
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return std::nullopt;
    }
    return HolderOf(st, "LEASE");
}

} // namespace cadrimo
