/*
 * Turns a folder's path into an open handle and sorts the reasons why that can fail. WalkToFolder
 * reports failure as an invalid handle with the cause in errno, from which CheckFolder derives its
 * answer. FollowLinks resolves nothing here: it pairs the folder with the name unchanged.
 */
#include "output/link_rules.h"

#include "output/win32/folder_path.h"
#include "output/win32/win32_error.h"

#include <cerrno>
#include <windows.h>

namespace cadrimo {

namespace {

// Whether `path` names something that is not a folder.
bool IsNoFolder(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace

std::filesystem::path DirectoryOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// The path is Windows' to resolve, as any program's; the handle keeps the folder where it is.
THandle WalkToFolder(const std::filesystem::path& dir, std::optional<TErrorCause>* /*planted*/) {
    THandle folder(OpenFolderHandle((dir.empty() ? std::filesystem::path(".") : dir).wstring()));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!folder.valid() || ::GetFileInformationByHandle(folder.get(), &info) == 0) {
        errno = ErrnoOfWin32Error(::GetLastError());
        return THandle();
    }
    // OpenFolderHandle opens plain files as well.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        errno = ENOTDIR;
        return THandle();
    }
    return folder;
}

TFolderCheck CheckFolder(const std::filesystem::path& dir) {
    if (WalkToFolder(dir).valid()) {
        return TFolderCheck::Found;
    }
    // Saved before IsNoFolder makes further system calls.
    const int error = errno;
    // ENOTDIR may concern `dir` itself or a file higher up: for "a.h/sub" with a plain file a.h,
    // "sub" does not exist and the answer is Missing.
    if (error == ENOTDIR && IsNoFolder(dir)) {
        return TFolderCheck::NotAFolder;
    }
    return error == ENOENT || error == ENOTDIR ? TFolderCheck::Missing : TFolderCheck::Refused;
}

TFileAt FollowLinks(TNativeHandle folder, const std::string& name,
                    const std::filesystem::path& file) {
    TFileAt at;
    // The result owns a duplicate, so the caller may close `folder` independently.
    at.folder.Reset(DuplicateOf(folder));
    if (!at.folder.valid()) {
        ThrowWin32Error(::GetLastError(), file);
    }
    at.name = name;
    return at;
}

} // namespace cadrimo
