// A dry run's judgement of an include file on Windows: the file opened as the writer opens it
// (which changes nothing in it), and for a file that is not there yet the folder's right to take
// a new one. Like the POSIX one, it cannot foresee a full disk, a quota or an I/O error.
#include "output/write_plan.h"

#include "output/file_error.h"
#include "output/win32/folder_path.h"
#include "output/win32/opened_file.h"
#include "output/win32/win32_error.h"

#include <cerrno>
#include <windows.h>

namespace cadrimo {

namespace {

// Whether the user may add a file to the open folder `folder`, as the writer's temporary or new
// file needs; the folder is opened for that right alone and closed again.
bool FolderTakesNewFile(TNativeHandle folder) {
    const std::wstring path = FinalPathOf(folder);
    if (path.empty()) {
        return false;
    }
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const THandle probe(
        OpenFileHandle(path, FILE_ADD_FILE, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
    return probe.valid();
}

} // namespace

void PlanWriteWithoutWriting(const std::filesystem::path& file, const TFileAt& target) {
    const TOpenedFile old = OpenIncludeFile(file, target, TFileAccess::JudgeWrite);
    if (old.Exists() && old.readable) {
        // Replaced where the folder takes a new file, which another program's hold refuses now;
        // else written in place.
        if (FolderTakesNewFile(target.folder.get()) &&
            HeldWithoutDeleteSharing(PathIn(target.folder.get(), target.name))) {
            ThrowWin32Error(ERROR_SHARING_VIOLATION, file);
        }
        return;
    }
    if (!FolderTakesNewFile(target.folder.get())) {
        // A new file needs the folder; an old one it cannot read cannot be written in place.
        ThrowFileError(EACCES, file);
    }
}

} // namespace cadrimo
