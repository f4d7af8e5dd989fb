#pragma once

#include <filesystem>
#include <sys/stat.h>

namespace cadrimo {

// The writer's question to its system, which each POSIX system's folder answers by its own
// rules (Linux: output/linux/file_rights.cpp).

// Gives the new file `to` who may use the old file `from` (whose status is `old`): its extended
// attributes as far as the user may read and set them, its access ACL or none where it had
// none, its owner where the system allows, else its group alone, and its mode without setuid
// and setgid. True when the new file then allows what the old one did, no more (nobody may
// read or write it who could not the old one, as the kernel judges both) and no less (the group
// and ACL were kept, and the old owner may write it wherever it could write the old one).
// False tells the caller to write the old file in place instead. Throws TCalcError naming
// `file` when the mode cannot be set.
bool CarryOverRights(int from, const struct stat& old, int to, const std::filesystem::path& file);

// What CarryOverRights would return for a new file of the running user beside the old file
// `from` (any descriptor of it, O_PATH will do), worked out without one: the owner and group
// as fchown would allow them (CAP_CHOWN, or the user's own file and one of its groups), the ACL
// and mode kept, judged as CarryOverRights judges its result. It assumes that the file system
// takes the ACL and the attributes, as the one the old file is on did.
bool PredictRightsKept(int from, const struct stat& old);

// Whether the running user may replace or remove other users' files in a sticky folder it does
// not own (Linux: CAP_FOWNER), where the others may only replace their own.
bool MayOverrideStickyFolders();

} // namespace cadrimo
