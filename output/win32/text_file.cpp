#include "output/text_file.h"

#include "output/leftovers.h"
#include "output/win32/folder_path.h"
#include "output/win32/opened_file.h"
#include "output/win32/win32_error.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <windows.h>

namespace cadrimo {

namespace {

// The new file the bytes go to, beside the old one; removed unless it has taken the old file's
// place. The removal opens it anew and removes it only where it is still the file made here.
class TTemporary {
public:
    TTemporary(std::wstring path, THandle handle, TFileIdentity identity)
        : path_(std::move(path)), handle_(std::move(handle)), identity_(identity) {}
    ~TTemporary() {
        if (!committed_) {
            handle_.Reset();
            RemoveIfSame();
        }
    }
    TTemporary(const TTemporary&) = delete;
    TTemporary& operator=(const TTemporary&) = delete;

    THandle& Handle() { return handle_; }
    const std::wstring& Path() const { return path_; }
    void Committed() { committed_ = true; }

private:
    void RemoveIfSame() const {
        const THandle file(OpenFileHandle(path_, DELETE | FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT));
        if (!file.valid() || IdentityOf(file.get()) != identity_) {
            return;
        }
        FILE_DISPOSITION_INFO remove{TRUE};
        ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &remove, sizeof remove);
    }

    std::wstring path_;
    THandle handle_;
    TFileIdentity identity_;
    bool committed_ = false;
};

// Writes `content` at the start of the file; false, with the error for GetLastError, when the
// system refuses. `done` counts the bytes written, so that a failure knows what it changed.
bool WriteAtStart(TNativeHandle file, const std::string& content, std::size_t& done) {
    done = 0;
    if (::SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN) == 0) {
        return false;
    }
    while (done < content.size()) {
        constexpr std::size_t kLargestWrite = 1 << 30;
        const DWORD size = static_cast<DWORD>(std::min(content.size() - done, kLargestWrite));
        DWORD written = 0;
        if (::WriteFile(file, content.data() + done, size, &written, nullptr) == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

bool WriteAllAtStart(TNativeHandle file, const std::string& content) {
    std::size_t done = 0;
    return WriteAtStart(file, content, done);
}

bool CutTo(TNativeHandle file, std::size_t size) {
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    return ::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) != 0 && ::SetEndOfFile(file) != 0;
}

// A CREATE_NEW file in the folder of `target`; none where the folder takes no new files but
// there is an old file to write in place.
std::unique_ptr<TTemporary> CreateTemporary(const TFileAt& target, const TFileIdentity& folder,
                                            bool replacing, const std::filesystem::path& file) {
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
        std::wstring path = PathIn(target.folder.get(), TemporaryName(target.name));
        THandle created(OpenFileHandle(path, GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL));
        error = ::GetLastError();
        if (created.valid()) {
            const std::optional<TFileIdentity> identity = IdentityOf(created.get());
            auto temporary = std::make_unique<TTemporary>(std::move(path), std::move(created),
                                                          identity.value_or(TFileIdentity{}));
            if (!identity || !LiesIn(temporary->Handle().get(), folder)) {
                ThrowFileError(EACCES, file); // removed on the way out
            }
            return temporary;
        }
        if (error == ERROR_ALREADY_EXISTS) {
            error = ERROR_FILE_EXISTS;
        }
    }
    if (replacing && error == ERROR_ACCESS_DENIED) {
        return nullptr;
    }
    ThrowWin32Error(error, file);
}

// What an in-place write changes of the old file: the bytes at its start the new ones go
// over, and its length. Only those are kept, however long the file is.
class TOverwritten {
public:
    TOverwritten(TNativeHandle handle, std::size_t newSize, const std::filesystem::path& file)
        : handle_(handle) {
        const std::optional<std::uint64_t> size = SizeOf(handle);
        if (!size) {
            ThrowWin32Error(::GetLastError(), file);
        }
        size_ = *size;
        std::optional<std::string> start =
            ReadUpTo(handle, static_cast<std::size_t>(std::min<std::uint64_t>(newSize, size_)));
        if (!start) {
            ThrowWin32Error(::GetLastError(), file);
        }
        start_ = std::move(*start);
    }

    std::uint64_t Size() const { return size_; }

    // Puts back the first `written` bytes and the old length.
    void Restore(std::size_t written) const {
        const std::string changed = start_.substr(0, std::min(written, start_.size()));
        if (WriteAllAtStart(handle_, changed) &&
            (written <= size_ || CutTo(handle_, static_cast<std::size_t>(size_)))) {
            ::FlushFileBuffers(handle_);
        }
    }

private:
    TNativeHandle handle_;
    std::uint64_t size_ = 0;
    std::string start_;
};

// The new bytes over the old ones from the start, flushed, then the file cut to their length:
// the file is never shorter than both. A failure before the cut (a full disk) puts the old
// bytes back. A file whose old bytes cannot be read is not written, as they could not be put
// back.
void WriteInPlace(TOpenedFile& old, const std::string& content, const std::filesystem::path& file) {
    if (!old.readable) {
        ThrowFileError(EACCES, file);
    }
    const TNativeHandle handle = old.handle.get();
    const TOverwritten overwritten(handle, content.size(), file);
    const bool cut = content.size() < overwritten.Size();
    std::size_t written = 0;
    if (!WriteAtStart(handle, content, written) || ::FlushFileBuffers(handle) == 0 ||
        (cut && !CutTo(handle, content.size()))) {
        const DWORD error = ::GetLastError();
        overwritten.Restore(written);
        ThrowWin32Error(error, file);
    }
    // Cut, the old bytes beyond the new ones are gone: a failure now leaves the new bytes.
    if ((cut && ::FlushFileBuffers(handle) == 0) || old.handle.Close() != 0) {
        ThrowWin32Error(::GetLastError(), file);
    }
}

// Writes and flushes the temporary and puts it in the old file's place: ReplaceFileW keeps the
// old file's DACL, attributes and streams; a new file is moved in, written through.
void Commit(TTemporary& temporary, const std::string& content, const TFileAt& target,
            bool replacing, const std::filesystem::path& file) {
    const TNativeHandle handle = temporary.Handle().get();
    if (!WriteAllAtStart(handle, content) || ::FlushFileBuffers(handle) == 0 ||
        temporary.Handle().Close() != 0) {
        ThrowWin32Error(::GetLastError(), file);
    }
    const std::wstring path = PathIn(target.folder.get(), target.name);
    // ReplaceFileW fails on a file held without delete-sharing, and wine's then leaves a
    // temporary of its own: asked first, only a holder that comes in between gets that far.
    if (replacing && HeldWithoutDeleteSharing(path)) {
        ThrowWin32Error(ERROR_SHARING_VIOLATION, file);
    }
    const bool moved =
        !path.empty() &&
        (replacing
             ? ::ReplaceFileW(path.c_str(), temporary.Path().c_str(), nullptr,
                              REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
             : ::MoveFileExW(temporary.Path().c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH) != 0);
    if (!moved) {
        ThrowWin32Error(::GetLastError(), file);
    }
    temporary.Committed();
}

} // namespace

void WriteTextFile(const std::filesystem::path& file, const TFileAt& target,
                   const std::string& content) {
    // Opening the old file for writing proves the user may write it: a read-only file is
    // refused, not replaced.
    TOpenedFile old = OpenIncludeFile(file, target, TFileAccess::Write);
    const std::optional<TFileIdentity> folder = IdentityOf(target.folder.get());
    if (!folder) {
        ThrowWin32Error(::GetLastError(), file);
    }
    const bool replacing = old.Exists();
    std::unique_ptr<TTemporary> temporary = CreateTemporary(target, *folder, replacing, file);
    if (!temporary) {
        WriteInPlace(old, content, file);
        return;
    }
    old.handle.Reset(); // ReplaceFileW opens the old file itself
    Commit(*temporary, content, target, replacing, file);
}

// Windows has no file-size limit that ends a process.
void TreatFileSizeLimitAsError() {}

} // namespace cadrimo
