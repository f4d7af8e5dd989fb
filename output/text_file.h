#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace cadrimo {

// The bytes of a file of `lines`: each line ended by carriage return and line feed.
std::string CrLfText(const std::vector<std::string>& lines);

// Replaces `path` whole with `lines`, each ended by carriage return and line feed: the bytes go
// to a new hidden file beside the file they replace, which is synced and renamed over it, so
// the file holds either its old bytes or the new ones. A symbolic link stays a link: the file
// it points to is replaced. The replacement keeps the old file's mode (and owner, where
// permitted); a new file gets 0666 less the umask.
// Throws TCalcError naming `path`: "File access denied" for a file or folder the user may not
// write, "Not a regular file" for a FIFO, socket or device, otherwise the system's own text.
// Where only the folder refuses new files but the file itself is writable, the file is
// written in place.
void WriteTextFile(const std::filesystem::path& path, const std::vector<std::string>& lines);
// The same where the caller has already followed the links: `target` is ResolveLinks(path).
void WriteTextFile(const std::filesystem::path& path, const std::filesystem::path& target,
                   const std::vector<std::string>& lines);

// Follows symbolic links from `path` to the file they lead to, which need not exist (a dangling
// link leads to where the file would be). Too many links throw like a write would.
std::filesystem::path ResolveLinks(const std::filesystem::path& path);

// The folder `path` lies in ("." for a bare name).
std::filesystem::path DirectoryOf(const std::filesystem::path& path);

// The message of an include-file error for errno value `error`.
std::string FileErrorText(int error);

// Removes what a killed run may have left while replacing `name` in `dir` (empty: the working
// directory). Call it only while holding the directory's lock.
void RemoveStaleTemporaries(const std::filesystem::path& dir, std::string_view name);

// The hidden name under which a replacement of `name` is written before it takes its place.
bool IsTemporaryNameOf(std::string_view candidate, std::string_view name);

// A file-size limit (ulimit -f) then fails the write with "File too large" instead of killing
// the process in the middle of it. Front ends call it once at start.
void TreatFileSizeLimitAsError();

} // namespace cadrimo
