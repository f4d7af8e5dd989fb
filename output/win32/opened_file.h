#pragma once

#include "output/file_comparison.h"
#include "output/link_rules.h"
#include "output/native_handle.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace cadrimo {

// An include file found in its folder, open; no handle where there was none.
struct TOpenedFile {
    THandle handle;
    bool readable = false;

    bool Exists() const { return handle.valid(); }
};

// Opens the include file at `target` as it is: a reparse point (a symbolic link or a junction)
// at its name is refused, never followed, and so is a file that does not lie in the folder
// `target` holds. None when there is no such file. Throws TCalcError naming `path` for a folder
// ("Is a directory"), a device ("Not a regular file"), a reparse point or a file the user may
// not open ("File access denied", for another program's sharing violation too), or the C
// library's text of the error.
TOpenedFile OpenIncludeFile(const std::filesystem::path& path, const TFileAt& target,
                            TFileAccess access);

// Whether another program holds the file at `path` so that it cannot be replaced now: open
// without delete-sharing, as the C library's fopen and most virus scanners open a file.
bool HeldWithoutDeleteSharing(const std::wstring& path);

// Up to `count` bytes of the open file `handle` from its start, fewer where it ends before; none,
// with the error for GetLastError, where reading fails.
std::optional<std::string> ReadUpTo(TNativeHandle handle, std::size_t count);

// The length of the open file `handle`; none, with the error for GetLastError, where it cannot
// be had.
std::optional<std::uint64_t> SizeOf(TNativeHandle handle);

} // namespace cadrimo
