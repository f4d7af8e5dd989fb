#pragma once

#include "output/native_handle.h"

#include <compare>
#include <cstdint>
#include <optional>

namespace cadrimo {

// Which file or folder an open handle is: its device (a volume's serial number on Windows) and
// its inode (file index), which no other file of the device has while it exists.
struct TFileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    friend auto operator<=>(const TFileIdentity&, const TFileIdentity&) = default;
};

// The identity of the open file or folder `handle`; none where the system does not tell it.
std::optional<TFileIdentity> IdentityOf(TNativeHandle handle);

} // namespace cadrimo
