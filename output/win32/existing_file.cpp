#include "calc/calc_error.h"
#include "output/file_error.h"
#include "output/win32/folder_path.h"
#include "output/win32/opened_file.h"
#include "output/win32/win32_error.h"

#include <cerrno>
#include <windows.h>

namespace cadrimo {

namespace {

TNativeHandle OpenAs(const std::wstring& path, DWORD access, DWORD share, DWORD flags) {
    return OpenFileHandle(path, access, share, OPEN_EXISTING, flags);
}

// What an include file's name holds must be a plain file of a disk.
void CheckPlainFile(TNativeHandle file, const std::filesystem::path& path) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(file, &info) == 0) {
        ThrowWin32Error(::GetLastError(), path);
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        ThrowFileError(EACCES, path);
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ThrowFileError(EISDIR, path);
    }
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        throw TCalcError(kNotARegularFile, path.string());
    }
}

} // namespace

TOpenedFile OpenIncludeFile(const std::filesystem::path& path, const TFileAt& target,
                            TFileAccess access) {
    const std::optional<TFileIdentity> folder = IdentityOf(target.folder.get());
    const std::wstring full = PathIn(target.folder.get(), target.name);
    if (!folder || full.empty()) {
        ThrowWin32Error(::GetLastError(), path);
    }
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    TOpenedFile opened;
    {
        // What the name holds, looked at before anything is opened for its data.
        const THandle found(OpenAs(full, FILE_READ_ATTRIBUTES, kShareAll,
                                   FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS));
        if (!found.valid()) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_NOT_FOUND) {
                return opened;
            }
            ThrowWin32Error(error, path);
        }
        CheckPlainFile(found.get(), path);
    }
    const bool writing = access == TFileAccess::Write;
    // While it is written, other programs may read the file but not write it.
    const DWORD share = writing ? FILE_SHARE_READ | FILE_SHARE_DELETE : kShareAll;
    const DWORD first = writing ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    opened.handle.Reset(OpenAs(full, first, share, FILE_FLAG_OPEN_REPARSE_POINT));
    opened.readable = opened.handle.valid();
    if (!opened.handle.valid() && ::GetLastError() == ERROR_ACCESS_DENIED && writing) {
        opened.handle.Reset(OpenAs(full, GENERIC_WRITE, share, FILE_FLAG_OPEN_REPARSE_POINT));
    }
    if (!opened.handle.valid()) {
        ThrowWin32Error(::GetLastError(), path);
    }
    CheckPlainFile(opened.handle.get(), path);
    if (!LiesIn(opened.handle.get(), *folder)) {
        ThrowFileError(EACCES, path);
    }
    return opened;
}

std::optional<std::string> ReadAllOf(TNativeHandle handle) {
    if (::SetFilePointerEx(handle, LARGE_INTEGER{}, nullptr, FILE_BEGIN) == 0) {
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        DWORD read = 0;
        if (::ReadFile(handle, buffer, sizeof buffer, &read, nullptr) == 0) {
            return std::nullopt;
        }
        if (read == 0) {
            return bytes;
        }
        bytes.append(buffer, read);
    }
}

std::optional<std::string> ReadExistingFile(const std::filesystem::path& path,
                                            const TFileAt& target) {
    const TOpenedFile existing = OpenIncludeFile(path, target, TFileAccess::Read);
    if (!existing.Exists()) {
        return std::nullopt;
    }
    std::optional<std::string> bytes = ReadAllOf(existing.handle.get());
    if (!bytes) {
        ThrowWin32Error(::GetLastError(), path);
    }
    return bytes;
}

} // namespace cadrimo
