#include "output/lock_holder.h"

#include <cstdio>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

namespace cadrimo {

namespace {

// The holder named by one line of /proc/locks ("1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0
// EOF") where it is a flock held (not waited for: "1: -> FLOCK ...") on the file `st`.
std::optional<pid_t> FlockHolderIn(const std::string& line, const struct stat& st) {
    std::istringstream fields(line);
    std::string number, kind, advisory, access, device;
    long pid = 0;
    if (!(fields >> number >> kind >> advisory >> access >> pid >> device) || kind != "FLOCK" ||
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

std::string UserName(const std::string& uidText) {
    std::istringstream number(uidText);
    uid_t uid = 0;
    if (!(number >> uid)) {
        return {};
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        return found->pw_name;
    }
    return std::to_string(uid);
}

} // namespace

std::optional<TLockHolder> FindLockHolder(TNativeHandle fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        return std::nullopt;
    }
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        if (const std::optional<pid_t> pid = FlockHolderIn(line, st)) {
            TLockHolder holder;
            holder.pid = *pid;
            holder.command = StatusField(*pid, "Name:");
            // Real, effective, saved and file-system user: the first is whose process it is.
            holder.user = UserName(StatusField(*pid, "Uid:"));
            return holder;
        }
    }
    return std::nullopt;
}

} // namespace cadrimo
