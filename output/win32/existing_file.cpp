/*
 * Opens the file an include name stands for and reads or compares it through its handle.
 * OpenIncludeFile joins the target's open folder and name into a path, looks at what lies there,
 * opens it for the wanted access and checks the opened handle again; CompareExistingFile builds on
 * it and hands the size and a reader of the first bytes to CompareOpenFile. A name that holds
 * nothing gives a result without a handle, while other failures throw, naming the caller's path.
 */
#include "calc/calc_error.h"
#include "output/file_error.h"
#include "output/win32/folder_path.h"
#include "output/win32/opened_file.h"
#include "output/win32/win32_error.h"

#include <algorithm>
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
    // Tested before the folder bit: a link to a folder carries both attributes and is refused with
    // EACCES, not EISDIR.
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
            // Only a missing last name counts as no file; a missing folder on the way has another
            // error code and throws.
            if (error == ERROR_FILE_NOT_FOUND) {
                return opened;
            }
            ThrowWin32Error(error, path);
        }
        // The name may come to hold something else before the second open, so this check is
        // repeated there on the handle that is kept.
        CheckPlainFile(found.get(), path);
    }
    // Judging a write opens the file as the write does: that tells its rights and another
    // program's hold on it, and opening alone changes nothing in it.
    const bool writing = access != TFileAccess::Read;
    // While it is written, other programs may read the file but not write it.
    const DWORD share = writing ? FILE_SHARE_READ | FILE_SHARE_DELETE : kShareAll;
    const DWORD first = writing ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    opened.handle.Reset(OpenAs(full, first, share, FILE_FLAG_OPEN_REPARSE_POINT));
    opened.readable = opened.handle.valid();
    // A user may have the right to write but not to read. The second try then opens for writing
    // alone, and `readable`, set before it, stays false. A sharing violation is not retried.
    if (!opened.handle.valid() && ::GetLastError() == ERROR_ACCESS_DENIED && writing) {
        opened.handle.Reset(OpenAs(full, GENERIC_WRITE, share, FILE_FLAG_OPEN_REPARSE_POINT));
    }
    if (!opened.handle.valid()) {
        ThrowWin32Error(::GetLastError(), path);
    }
    CheckPlainFile(opened.handle.get(), path);
    // The path is resolved afresh by each open, so the opened file's own folder is compared with
    // the one held open.
    if (!LiesIn(opened.handle.get(), *folder)) {
        ThrowFileError(EACCES, path);
    }
    return opened;
}

bool HeldWithoutDeleteSharing(const std::wstring& path) {
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // The probe shares everything itself, so a sharing violation means that another handle on the
    // file withholds delete sharing. Other failures, such as a missing file, give false, and
    // nothing is deleted.
    const THandle probe(OpenAs(path, DELETE, kShareAll, FILE_FLAG_OPEN_REPARSE_POINT));
    return !probe.valid() && ::GetLastError() == ERROR_SHARING_VIOLATION;
}

// Rewinds first, so each call starts at byte 0; a file shorter than `count` gives a shorter
// string, not a failure.
std::optional<std::string> ReadUpTo(TNativeHandle handle, std::size_t count) {
    if (::SetFilePointerEx(handle, LARGE_INTEGER{}, nullptr, FILE_BEGIN) == 0) {
        return std::nullopt;
    }
    std::string bytes(count, '\0');
    std::size_t done = 0;
    while (done < count) {
        // ReadFile counts in a DWORD, so a large request is split: 3 GiB takes at least three
        // reads.
        constexpr std::size_t kLargestRead = 1 << 30;
        DWORD read = 0;
        if (::ReadFile(handle, bytes.data() + done,
                       static_cast<DWORD>(std::min(count - done, kLargestRead)), &read,
                       nullptr) == 0) {
            return std::nullopt;
        }
        // Success with no bytes is the end of the file; without this exit the loop would not end.
        if (read == 0) {
            break;
        }
        done += read;
    }
    bytes.resize(done);
    return bytes;
}

std::optional<std::uint64_t> SizeOf(TNativeHandle handle) {
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(handle, &size) == 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

TComparison CompareExistingFile(const std::filesystem::path& path, const TFileAt& target,
                                const std::string& content, std::string* differing) {
    const TOpenedFile existing = OpenIncludeFile(path, target, TFileAccess::Read);
    if (!existing.Exists()) {
        return TComparison::Missing;
    }
    const std::optional<std::uint64_t> size = SizeOf(existing.handle.get());
    if (!size) {
        ThrowWin32Error(::GetLastError(), path);
    }
    const std::optional<TComparison> compared =
        CompareOpenFile(*size, content, differing,
                        [&](std::size_t count) { return ReadUpTo(existing.handle.get(), count); });
    if (!compared) {
        ThrowWin32Error(::GetLastError(), path);
    }
    return *compared;
}

} // namespace cadrimo
