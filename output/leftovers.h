#pragma once

#include "output/native_handle.h"
#include "output/temporary_names.h"

#include <string>
#include <string_view>
#include <vector>

namespace cadrimo {

// Removes what a killed run of this user left while replacing one of `names` in the folder
// `folder` (a descriptor opened for reading; on Windows a folder handle), which the caller holds
// locked: regular files with one link, owned by the running user, under a temporary name of one of
// `names`. Anything else (another user's file, a link, a FIFO, a file with a second name) stays.
// The folder is read once.
void RemoveOwnLeftovers(TNativeHandle folder, const std::vector<std::string>& names);

} // namespace cadrimo
