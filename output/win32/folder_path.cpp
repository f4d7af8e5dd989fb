/*
 * Turns names and open handles into Win32 paths and back. PathIn and LiesIn both start from the
 * path Windows gives for an open handle, so they speak of the folder or file actually held. LiesIn
 * then compares file identities rather than path text, which could differ in spelling for one and
 * the same folder.
 */
#include "output/win32/folder_path.h"

#include <windows.h>

namespace cadrimo {

// Converts in two calls, the first only to learn the length. The explicit size keeps a terminating
// null out of the count; a size of 0 would make the call fail, hence the early return.
std::wstring WideOf(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    std::wstring wide(
        static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)),
        L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(),
                          static_cast<int>(wide.size()));
    return wide;
}

std::string Utf8Of(std::wstring_view wide) {
    if (wide.empty()) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    std::string utf8(static_cast<std::size_t>(::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size,
                                                                    nullptr, 0, nullptr, nullptr)),
                     '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), static_cast<int>(utf8.size()),
                          nullptr, nullptr);
    return utf8;
}

TNativeHandle OpenFileHandle(const std::wstring& path, unsigned long access, unsigned long share,
                             unsigned long disposition, unsigned long flags) {
    const HANDLE file =
        ::CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
    return file == INVALID_HANDLE_VALUE ? kNoHandle : file;
}

// The duplicate is closed on its own and keeps the share mode of the first open in force, so a
// folder stays pinned after the first handle is closed.
TNativeHandle DuplicateOf(TNativeHandle handle) {
    HANDLE duplicate = nullptr;
    const HANDLE self = ::GetCurrentProcess();
    return ::DuplicateHandle(self, handle, self, &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS) != 0
               ? duplicate
               : kNoHandle;
}

// FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder; a plain file opens as well,
// so WalkToFolder checks the attribute.
TNativeHandle OpenFolderHandle(const std::wstring& path) {
    // Shared for reading and writing, not for deleting: the folder stays where it is.
    return OpenFileHandle(path, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS);
}

std::wstring FinalPathOf(TNativeHandle handle) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size =
            ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (size == 0) {
            return {};
        }
        // On success the size leaves out the terminating null, otherwise it includes it: a path of
        // 300 characters gives 301 against the first 260, and the second round gives 300, which
        // fits.
        const bool fits = size < path.size();
        path.resize(size);
        if (fits) {
            return path;
        }
    }
}

std::wstring PathIn(TNativeHandle folder, std::string_view name) {
    std::wstring path = FinalPathOf(folder);
    if (path.empty()) {
        return path;
    }
    // A drive's root comes with its backslash, which must not be doubled.
    if (path.back() != L'\\') {
        path += L'\\';
    }
    return path + WideOf(name);
}

bool LiesIn(TNativeHandle file, const TFileIdentity& folder) {
    std::wstring parent = FinalPathOf(file);
    // The parent of "\\?\C:\inc\a.h" is "\\?\C:\inc"; for "\\?\C:\a.h" the colon before the last
    // backslash makes it "\\?\C:\".
    const std::size_t slash = parent.rfind(L'\\');
    if (slash == std::wstring::npos || slash == 0) {
        return false;
    }
    // A drive's root keeps its backslash ("\\?\C:\").
    parent.resize(parent[slash - 1] == L':' ? slash + 1 : slash);
    const THandle opened(OpenFolderHandle(parent));
    return opened.valid() && IdentityOf(opened.get()) == folder;
}

} // namespace cadrimo
