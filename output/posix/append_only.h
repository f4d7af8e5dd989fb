#pragma once

namespace cadrimo {

// Whether the file or folder `fd` names (an O_PATH descriptor will do) is append-only
// (chattr +a): such a file opens for appending only, and such a folder lets no name in it be
// removed or renamed, so no replacement can be put in place there. Each POSIX system's folder
// implements it; false where the system keeps no such flag.
bool AppendOnly(int fd);

} // namespace cadrimo
