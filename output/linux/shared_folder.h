#pragma once

#include <sys/types.h>

namespace cadrimo {

// The kernel's rule for shared folders (fs.protected_regular), applied by hand: in a sticky,
// world-writable folder such as /tmp anyone may add an entry, and only the running user's own
// entries and the folder owner's are trusted. True where an entry of `owner` in the open folder
// `folder` is.
bool TrustedIn(int folder, uid_t owner);

// Whether a link of `owner` in the open folder `folder` may be followed: it is the running
// user's or root's, or no one else but root may write the folder (by its mode and ACL), so that
// no one else can have put it there. Stricter than the kernel's fs.protected_symlinks, which trusts
// the links of the folder's owner too: in another user's own folder, that owner is the one who may
// have planted it.
bool LinkTrustedIn(int folder, uid_t owner);

} // namespace cadrimo
