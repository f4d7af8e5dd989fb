#pragma once

#include "output/file_comparison.h"
#include "output/file_descriptor.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace cadrimo {

// A file found at a TFileAt, open, with its status; no descriptor where there was none.
struct TExistingFile {
    TFd fd;
    struct stat st {};
    bool readable = false; // its old bytes can be read, and so put back
    // A running program (ETXTBSY): the user may write it, but no open for writing is let through,
    // so it can be replaced but not written in place.
    bool busy = false;

    bool Exists() const { return fd.valid(); }
};

// Opens the include file `path` leads to, at `target` (FollowLinks), as it is: without following
// a link or blocking on a FIFO put there meanwhile. None when there is no such file. Throws
// TCalcError naming `path` for a folder or a file that is not a regular one ("Not a regular
// file"), or where it cannot be opened ("File access denied", the system's own text). For
// writing it also refuses, with "File access denied", a file in a sticky, world-writable folder
// that belongs neither to the running user nor to the folder's owner (as the kernel's
// fs.protected_regular refuses to open it, whatever that says): another user may have put it
// there, or linked a third user's file there, to have this run write it. What it lets through
// is a file a write may change; whether it is replaced or written in place is PlanWrite's to
// decide. A running program the user may write is opened for reading only, and marked busy.
// JudgeWrite makes the same checks on an O_PATH descriptor, the file's write (and read)
// permission as the kernel's access check gives it for the effective user, and refuses an
// append-only file as an open for writing does; it opens nothing for reading or writing but a
// file that may be run, which it opens for writing and closes unwritten, since only that tells
// whether it is a running program.
TExistingFile OpenExistingFile(const std::filesystem::path& path, const TFileAt& target,
                               TFileAccess access);

// Up to `count` bytes of the open file `fd` from its start, fewer where it ends before; none,
// with errno set, where reading fails.
std::optional<std::string> ReadUpTo(int fd, std::size_t count);

} // namespace cadrimo
