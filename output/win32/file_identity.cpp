#include "output/file_identity.h"

#include <windows.h>

namespace cadrimo {

// The volume's serial number and the file index: Windows' stat gives every file inode 0.
std::optional<TFileIdentity> IdentityOf(TNativeHandle handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(handle, &info) == 0) {
        return std::nullopt;
    }
    return TFileIdentity{info.dwVolumeSerialNumber,
                         (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

} // namespace cadrimo
