/*
 * Reads, lists, writes and removes the extended attributes of an open descriptor. The exported
 * functions turn the raw calls' sizes and return codes into strings, optionals and bools, while
 * errno stays as the failed call left it. Both readers first ask for a length with a zero size,
 * then fetch into a buffer of that length. Only reading and listing fall back to the /proc path;
 * changes need a descriptor that accepts them directly.
 */
#include "output/linux/extended_attributes.h"

#include <cerrno>
#include <string>
#include <sys/types.h>
#include <sys/xattr.h>

namespace cadrimo {

namespace {

#ifdef __EMSCRIPTEN__
// The page's file system keeps no extended attributes.
ssize_t ListAttributes(int, char*, std::size_t) {
    return 0;
}
ssize_t GetAttribute(int, const char*, void*, std::size_t) {
    errno = ENOTSUP;
    return -1;
}
int SetRawAttribute(int, const char*, const void*, std::size_t) {
    errno = ENOTSUP;
    return -1;
}
int RemoveRawAttribute(int, const char*) {
    // CopyAttributes in file_rights.cpp takes ENOTSUP from a removal as no ACL to remove, so
    // another errno here would make it report the ACL as not kept.
    errno = ENOTSUP;
    return -1;
}
#else
// An O_PATH descriptor (a dry run's) cannot be read through; its /proc entry can.
std::string ProcPathOf(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}
ssize_t ListAttributes(int fd, char* list, std::size_t size) {
    const ssize_t read = ::flistxattr(fd, list, size);
    return read < 0 && errno == EBADF ? ::listxattr(ProcPathOf(fd).c_str(), list, size) : read;
}
ssize_t GetAttribute(int fd, const char* name, void* value, std::size_t size) {
    const ssize_t read = ::fgetxattr(fd, name, value, size);
    return read < 0 && errno == EBADF ? ::getxattr(ProcPathOf(fd).c_str(), name, value, size)
                                      : read;
}
int SetRawAttribute(int fd, const char* name, const void* value, std::size_t size) {
    // Flags 0 create the attribute or replace its value, whichever applies.
    return ::fsetxattr(fd, name, value, size, 0);
}
int RemoveRawAttribute(int fd, const char* name) {
    return ::fremovexattr(fd, name);
}
#endif

} // namespace

std::optional<std::string> Attribute(int fd, const char* name) {
    for (;;) {
        const ssize_t size = GetAttribute(fd, name, nullptr, 0);
        if (size < 0) {
            return std::nullopt;
        }
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t read = GetAttribute(fd, name, value.data(), value.size());
        if (read >= 0) {
            // The value may have shrunk since its size was asked, so the unused tail is cut off.
            value.resize(static_cast<std::size_t>(read));
            return value;
        }
        if (errno != ERANGE) { // grown in between: ask again
            return std::nullopt;
        }
    }
}

std::vector<std::string> AttributeNames(int fd) {
    const ssize_t size = ListAttributes(fd, nullptr, 0);
    if (size <= 0) {
        return {};
    }
    std::string list(static_cast<std::size_t>(size), '\0');
    const ssize_t read = ListAttributes(fd, list.data(), list.size());
    std::vector<std::string> names;
    for (std::size_t start = 0; read > 0 && start < static_cast<std::size_t>(read);) {
        // Each name ends in a NUL: "user.a\0user.b\0" reads as 14 bytes, giving ends 6 and 13, and
        // start 14 stops the loop.
        const std::size_t end = list.find('\0', start);
        names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

bool SetAttribute(int fd, const char* name, const std::string& value) {
    return SetRawAttribute(fd, name, value.data(), value.size()) == 0;
}

bool RemoveAttribute(int fd, const char* name) {
    return RemoveRawAttribute(fd, name) == 0;
}

} // namespace cadrimo
