#pragma once

#include "output/file_descriptor.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace cadrimo {

struct TFileAt;

// A file found at a TFileAt, open, with its status; no descriptor where there was none.
struct TExistingFile {
    TFd fd;
    struct stat st {};
    bool readable = false;

    bool Exists() const { return fd.valid(); }
};

enum class TFileAccess {
    Read,
    Write, // for writing, and for reading too where the user may
};

// Opens the include file `path` leads to, at `target` (FollowLinks(path)), as it is: without
// following a link or blocking on a FIFO put there meanwhile. None when there is no such file.
// Throws TCalcError naming `path` for a folder or a file that is not a regular one ("Not a
// regular file"), or where it cannot be opened ("File access denied", the system's own text).
TExistingFile OpenExistingFile(const std::filesystem::path& path, const TFileAt& target,
                               TFileAccess access);

// The bytes of the open file `fd` from its start; nothing, with errno set, where reading fails.
std::optional<std::string> ReadAll(int fd);

// The bytes of the include file `path` leads to, at `target` (FollowLinks(path)), read as they
// are; nothing when there is no such file. Throws TCalcError naming `path` where a write would
// refuse the file (as OpenExistingFile does) or it cannot be read.
std::optional<std::string> ReadExistingFile(const std::filesystem::path& path,
                                            const TFileAt& target);

} // namespace cadrimo
