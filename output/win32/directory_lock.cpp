#include "output/directory_lock.h"

#include "output/file_identity.h"
#include "output/win32/folder_path.h"

#include <windows.h>

namespace cadrimo {

namespace {

std::wstring Hex(std::uint64_t value) {
    constexpr wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring hex(16, L'0');
    for (std::size_t i = hex.size(); i-- > 0; value >>= 4) {
        hex[i] = kDigits[value & 0xF];
    }
    return hex;
}

// The mutex every run into the folder `folder` opens, named after the folder's volume and file
// index: machine-wide (Global\) where the user may create one there, else the session's.
TNativeHandle FolderMutex(TNativeHandle folder) {
    const std::optional<TFileIdentity> identity = IdentityOf(folder);
    if (!identity) {
        return kNoHandle;
    }
    const std::wstring name =
        L"cadrimo-folder-" + Hex(identity->device) + L"-" + Hex(identity->inode);
    for (const wchar_t* space : {L"Global\\", L"Local\\"}) {
        const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, (space + name).c_str());
        if (mutex != nullptr) {
            return mutex;
        }
    }
    return kNoHandle;
}

} // namespace

bool TDirectoryLock::Open(const std::filesystem::path& dir) {
    Release();
    const std::filesystem::path folder = dir.empty() ? std::filesystem::path(".") : dir;
    fd_ = OpenFolderHandle(folder.wstring());
    return fd_ != kNoHandle;
}

bool TDirectoryLock::OpenAt(TNativeHandle folder) {
    Release();
    const std::wstring path = FinalPathOf(folder);
    fd_ = path.empty() ? kNoHandle : OpenFolderHandle(path);
    return fd_ != kNoHandle;
}

TDirectoryLock::TTry TDirectoryLock::TryLock() {
    if (fd_ != kNoHandle && mutex_ == kNoHandle) {
        mutex_ = FolderMutex(fd_);
    }
    if (mutex_ == kNoHandle) {
        return TTry::Unavailable;
    }
    // An abandoned mutex was held by a run that ended without releasing it: it is ours now.
    switch (::WaitForSingleObject(mutex_, 0)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:
        held_ = true;
        return TTry::Taken;
    case WAIT_TIMEOUT:
        return TTry::Busy;
    default:
        return TTry::Unavailable;
    }
}

bool TDirectoryLock::LockWaiting() {
    if (fd_ != kNoHandle && mutex_ == kNoHandle) {
        mutex_ = FolderMutex(fd_);
    }
    const DWORD result =
        mutex_ == kNoHandle ? WAIT_FAILED : ::WaitForSingleObject(mutex_, INFINITE);
    held_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
    return held_;
}

void TDirectoryLock::Release() {
    if (held_) {
        ::ReleaseMutex(mutex_);
    }
    for (TNativeHandle* handle : {&mutex_, &fd_}) {
        if (*handle != kNoHandle) {
            CloseNativeHandle(*handle);
            *handle = kNoHandle;
        }
    }
    held_ = false;
}

} // namespace cadrimo
