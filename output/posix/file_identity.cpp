/*
 * Identifies an open file or folder by its device and inode numbers, which hard links to it share.
 */
#include "output/file_identity.h"

#include <sys/stat.h>

namespace cadrimo {

std::optional<TFileIdentity> IdentityOf(TNativeHandle handle) {
    struct stat st {};
    if (::fstat(handle, &st) != 0) {
        return std::nullopt;
    }
    return TFileIdentity{static_cast<std::uint64_t>(st.st_dev),
                         static_cast<std::uint64_t>(st.st_ino)};
}

} // namespace cadrimo
