#pragma once

#include "output/native_handle.h"

#include <filesystem>
#include <string>

namespace cadrimo {

// A file named by the folder it lies in (an O_PATH descriptor; on Windows a handle that keeps the
// folder from being moved) and its name there. Everything
// done to the file goes through the descriptor, so no link is met again after it was judged.
struct TFileAt {
    THandle folder;
    std::string name;
};

// Follows the symbolic links from `file` to the file they lead to, which need not exist (a
// dangling link leads to where the file would be). The folder part of `file` is the kernel's to
// resolve; from there on every link is judged before it is followed, the folders of its target
// included: a link in a sticky, world-writable folder that belongs neither to the running user
// nor to the folder's owner may have been planted by another user and is not followed, whatever
// the kernel's fs.protected_symlinks says. Such a link, too many links, or a folder that cannot
// be searched throw TCalcError naming `file` ("File access denied" for the planted link).
TFileAt FollowLinks(const std::filesystem::path& file);

// The folder `path` lies in ("." for a bare name).
std::filesystem::path DirectoryOf(const std::filesystem::path& path);

} // namespace cadrimo
