/*
 * Opens files and folders as handles and finds the path of a handle already open. FinalPathOf asks
 * Windows and falls back on LongPathOf, which rebuilds the path from the volume and its drive
 * letter. PathIn goes from an open folder to a file's path, LiesIn from an open file back to its
 * folder. Volume and file index, not the text of a path, decide whether two handles mean the same
 * thing.
 */
#include "output/win32/folder_path.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>
#include <windows.h>

namespace cadrimo {

TNativeHandle OpenFileHandle(const std::wstring& path, unsigned long access, unsigned long share,
                             unsigned long disposition, unsigned long flags) {
    const HANDLE file =
        ::CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
    // CreateFileW fails with INVALID_HANDLE_VALUE, other calls with null; mapping it here leaves
    // callers a single value to test.
    return file == INVALID_HANDLE_VALUE ? kNoHandle : file;
}

TNativeHandle DuplicateOf(TNativeHandle handle) {
    HANDLE duplicate = nullptr;
    const HANDLE self = ::GetCurrentProcess();
    return ::DuplicateHandle(self, handle, self, &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS) != 0
               ? duplicate
               : kNoHandle;
}

// Backup semantics let CreateFileW open a folder at all, but a plain file opens too, so a caller
// that needs a folder must check the attributes.
TNativeHandle OpenFolderHandle(const std::wstring& path) {
    // Shared for reading and writing, not for deleting: the folder stays where it is.
    return OpenFileHandle(path, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS);
}

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The longest path Windows has ("\\?\" paths), in UTF-16 units.
constexpr std::size_t kLongestPath = 32767;

// The path of `handle` within its volume ("\users\..."), at any length.
std::wstring PathInVolume(TNativeHandle handle) {
    std::vector<std::byte> buffer(sizeof(FILE_NAME_INFO) + kLongestPath * sizeof(wchar_t));
    if (::GetFileInformationByHandleEx(handle, FileNameInfo, buffer.data(),
                                       static_cast<DWORD>(buffer.size())) == 0) {
        return {};
    }
    // The buffer holds raw bytes, so the header is copied out rather than cast. FileNameLength
    // counts bytes without a terminator: 10 bytes are 5 units.
    FILE_NAME_INFO info{};
    std::memcpy(&info, buffer.data(), offsetof(FILE_NAME_INFO, FileName));
    std::wstring path(info.FileNameLength / sizeof(wchar_t), L'\0');
    std::memcpy(path.data(), buffer.data() + offsetof(FILE_NAME_INFO, FileName),
                path.size() * sizeof(wchar_t));
    return path;
}

// Whether the drive `root` ("C:\") is the volume of serial number `serial`.
bool DriveOfVolume(const std::wstring& root, std::uint64_t serial) {
    // A matching serial number only narrows the choice; LongPathOf still opens the file on that
    // drive and compares identities.
    const UINT type = ::GetDriveTypeW(root.c_str());
    DWORD found = 0;
    return type != DRIVE_UNKNOWN && type != DRIVE_NO_ROOT_DIR &&
           ::GetVolumeInformationW(root.c_str(), nullptr, 0, &found, nullptr, nullptr, nullptr,
                                   0) != 0 &&
           found == serial;
}

// The "\\?\C:\..." path of `handle` made from its path within the volume, on the drive that
// opens it as the same file; empty where none does. Wine's GetFinalPathNameByHandleW gives none
// past about 270 characters.
std::wstring LongPathOf(TNativeHandle handle) {
    const std::optional<TFileIdentity> identity = IdentityOf(handle);
    const std::wstring inVolume = PathInVolume(handle);
    if (!identity || inVolume.empty() || inVolume.front() != L'\\') {
        return {};
    }
    const DWORD drives = ::GetLogicalDrives();
    for (wchar_t drive = L'A'; drive <= L'Z'; ++drive) {
        const std::wstring root = std::wstring(1, drive) + L":\\";
        // Bit 0 of the mask is drive A, so C is tested with 1 << 2.
        if ((drives & (1U << (drive - L'A'))) == 0 || !DriveOfVolume(root, identity->device)) {
            continue;
        }
        std::wstring path = L"\\\\?\\" + root.substr(0, 2) + inVolume;
        const THandle opened(
            OpenFileHandle(path, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT));
        if (opened.valid() && IdentityOf(opened.get()) == identity) {
            return path;
        }
    }
    return {};
}

} // namespace

std::wstring FinalPathOf(TNativeHandle handle) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size =
            ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (size == 0) {
            // LongPathOf makes Win32 calls of its own, so the first error is saved and put back
            // for the caller.
            const DWORD error = ::GetLastError();
            std::wstring path = LongPathOf(handle);
            ::SetLastError(error);
            return path;
        }
        // A path that fits returns its length without the terminator, one that does not the size
        // needed with it. For 300 characters the first call returns 301 against a buffer of 260,
        // the second 300 against 301, which fits.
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
    // A drive's root already ends in a backslash.
    if (path.back() != L'\\') {
        path += L'\\';
    }
    return path + WideOf(name);
}

bool LiesIn(TNativeHandle file, const TFileIdentity& folder) {
    std::wstring parent = FinalPathOf(file);
    const std::size_t slash = parent.rfind(L'\\');
    // With the backslash at index 0 there would be no character before it to test for a colon.
    if (slash == std::wstring::npos || slash == 0) {
        return false;
    }
    // A drive's root keeps its backslash ("\\?\C:\").
    parent.resize(parent[slash - 1] == L':' ? slash + 1 : slash);
    // A parent that cannot be opened counts as a different folder.
    const THandle opened(OpenFolderHandle(parent));
    return opened.valid() && IdentityOf(opened.get()) == folder;
}

} // namespace cadrimo
