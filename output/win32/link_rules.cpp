#include "output/link_rules.h"

#include "output/file_error.h"
#include "output/win32/folder_path.h"
#include "output/win32/win32_error.h"

#include <cerrno>
#include <windows.h>

namespace cadrimo {

std::filesystem::path DirectoryOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// The folder is Windows' to resolve, as any program's; the file's own name is never followed:
// the writer refuses a reparse point there (see OpenIncludeFile).
TFileAt FollowLinks(const std::filesystem::path& file) {
    TFileAt at;
    at.folder.Reset(OpenFolderHandle(DirectoryOf(file).wstring()));
    if (!at.folder.valid()) {
        ThrowWin32Error(::GetLastError(), file);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(at.folder.get(), &info) == 0) {
        ThrowWin32Error(::GetLastError(), file);
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ThrowFileError(ENOTDIR, file);
    }
    const std::u8string name = file.filename().u8string();
    at.name.assign(name.begin(), name.end());
    return at;
}

} // namespace cadrimo
