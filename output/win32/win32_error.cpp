/*
 * Turns Win32 error codes into the TCalcError that a failed file operation ends with.
 * ThrowWin32Error first asks HeldByAnotherProgram and reports such a code as a file in use; other
 * codes go through the errno table to ThrowFileError. The code is passed in by the caller, since
 * GetLastError is not read here.
 */
#include "output/win32/win32_error.h"

#include "calc/calc_error.h"
#include "output/file_error.h"

#include <array>
#include <cerrno>
#include <utility>
#include <windows.h>

namespace cadrimo {

namespace {

// The size must match the rows: a larger one still compiles and adds {0, 0} rows, which would turn
// code 0 into errno 0.
constexpr std::array<std::pair<unsigned long, int>, 28> kErrnoOfCode{{
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_BAD_NET_NAME, ENOENT},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_SHARING_VIOLATION, EACCES},
    {ERROR_LOCK_VIOLATION, EACCES},
    {ERROR_WRITE_PROTECT, EACCES},
    {ERROR_PRIVILEGE_NOT_HELD, EACCES},
    {ERROR_UNABLE_TO_REMOVE_REPLACED, EACCES},
    {ERROR_UNABLE_TO_MOVE_REPLACEMENT, EACCES},
    {ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, EACCES},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_BUFFER_OVERFLOW, ENAMETOOLONG},
    {ERROR_INVALID_NAME, EINVAL},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_FILE_TOO_LARGE, EFBIG},
    {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},
    {ERROR_NOT_SAME_DEVICE, EXDEV},
    {ERROR_CANT_RESOLVE_FILENAME, ELOOP},
}};

} // namespace

// These five codes are in the table too, as EACCES, for callers that want only the errno.
bool HeldByAnotherProgram(unsigned long code) {
    switch (code) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    // ReplaceFileW could not move a file aside: another program holds it.
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
        return true;
    default:
        return false;
    }
}

int ErrnoOfWin32Error(unsigned long code) {
    for (const auto& [win32, error] : kErrnoOfCode) {
        if (win32 == code) {
            return error;
        }
    }
    // Code 0 ends here as well, so the result is never 0.
    return EIO;
}

void ThrowWin32Error(unsigned long code, const std::filesystem::path& file) {
    // Must come before the table lookup, which would make ERROR_SHARING_VIOLATION a plain EACCES.
    if (HeldByAnotherProgram(code)) {
        throw TCalcError(kFileInUse, file.string());
    }
    ThrowFileError(ErrnoOfWin32Error(code), file);
}

} // namespace cadrimo
