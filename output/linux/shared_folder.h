#pragma once

#include <sys/types.h>

namespace cadrimo {

// The kernel's rule for shared folders (fs.protected_symlinks, fs.protected_regular), applied by
// hand: in a sticky, world-writable folder such as /tmp anyone may add an entry, and only the
// running user's own entries and the folder owner's are trusted. True where an entry of `owner`
// in the open folder `folder` is.
bool TrustedIn(int folder, uid_t owner);

} // namespace cadrimo
