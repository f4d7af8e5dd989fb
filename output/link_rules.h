#pragma once

#include "calc/calc_error.h"
#include "output/native_handle.h"

#include <filesystem>
#include <optional>
#include <string>

namespace cadrimo {

// A file named by the folder it lies in (an O_PATH descriptor; on Windows a handle that keeps the
// folder from being moved) and its name there. Everything done to the file goes through the
// descriptor, so no link is met again after it was judged.
struct TFileAt {
    THandle folder;
    std::string name;
};

// Opens the folder `dir` (empty: the working directory) as an O_PATH descriptor by walking its
// path one part at a time from the root or the working directory, judging every link on the
// way as FollowLinks does and taking ".." physically, as the kernel does ("lnk/../x" is "x"
// beside the folder the link "lnk" leads to). An invalid descriptor with errno set where that
// fails: EACCES for a link another user may have planted (and `planted`, where given, names it
// and its owner), ELOOP for too many links, the system's own error otherwise. On Windows the
// path is Windows' to resolve, as any program's: the folder is opened once, as a handle that
// keeps it from being moved or removed, with errno set from the system's error where it cannot
// be.
THandle WalkToFolder(const std::filesystem::path& dir,
                     std::optional<TErrorCause>* planted = nullptr);

// What a walk to the folder `dir` finds, for a front end to tell before a run: a folder; a path
// with a missing part; something that is no folder; or a hop the walk may not take (a link
// another user may have planted, a folder the user may not search, too many links), which
// the run will report naming the folder.
enum class TFolderCheck { Found, Missing, NotAFolder, Refused };
TFolderCheck CheckFolder(const std::filesystem::path& dir);

// Follows the symbolic links from the entry `name` of the open folder `folder` to the file they
// lead to, which need not exist (a dangling link leads to where the file would be). Every link
// is judged before it is followed, the folders of its target included: a link that belongs
// neither to the running user nor to root, in a folder that anyone else may write (its owner
// where that is another user, its group, anyone, or a user or group its ACL names), may have
// been planted by another user and is not followed, whatever the kernel's
// fs.protected_symlinks says. Such a link, too many links, or a folder that cannot be searched
// throw TCalcError naming `file` ("File access denied" for the planted link, whose Cause()
// names it and its owner). On Windows the name is never followed: the writer refuses a reparse
// point there (a symbolic link or a junction), and the target is the entry `name` of (a handle
// of its own of) `folder`.
TFileAt FollowLinks(TNativeHandle folder, const std::string& name,
                    const std::filesystem::path& file);

// The folder `path` lies in ("." for a bare name).
std::filesystem::path DirectoryOf(const std::filesystem::path& path);

} // namespace cadrimo
