#pragma once

#include "output/crlf_text.h"
#include "output/file_error.h"
#include "output/link_rules.h"

#include <filesystem>
#include <string>
#include <vector>

namespace cadrimo {

// Replaces the include file `file`, which lies where `target` (FollowLinks) says, whole with
// `content` (its lines as CrLfText gives them): the bytes go to a new hidden file beside the old
// one, which is synced and renamed over it, so the file holds either its old bytes or the new
// ones. The replacement allows exactly what the old file did (see CarryOverRights); a new file
// gets 0666 less the umask. Where the replacement could not, or where the folder takes no new
// files but the file itself is writable, the file is written in place: the new bytes over the
// old ones, then cut to length; a failure puts the old bytes back. A file that would have to be
// written in place but whose old bytes cannot be read is left as it is ("File access denied").
// Throws TCalcError naming `file`: "File access denied" for a file or folder the user may not
// write or another user's file in a shared folder (see OpenExistingFile), "Not a regular file"
// for a FIFO, socket or device, otherwise the system's own text.
void WriteTextFile(const std::filesystem::path& file, const TFileAt& target,
                   const std::string& content);

// A file-size limit (ulimit -f) then fails the write with "File too large" instead of killing
// the process in the middle of it. Front ends call it once at start.
void TreatFileSizeLimitAsError();

} // namespace cadrimo
