#include "output/directory_lock.h"

#include "output/file_identity.h"
#include "output/win32/folder_path.h"

#include <optional>
#include <windows.h>

namespace cadrimo {

namespace {

// How many comparisons may share a folder at once; one more waits for one of them to end.
constexpr std::size_t kReaderSlots = 8;

std::wstring Hex(std::uint64_t value) {
    constexpr wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring hex(16, L'0');
    for (std::size_t i = hex.size(); i-- > 0; value >>= 4) {
        hex[i] = kDigits[value & 0xF];
    }
    return hex;
}

// The mutexes every run into the folder `folder` opens, named after the folder's volume and file
// index: the writers' first, then the readers' slots; machine-wide (Global\) where the user may
// create them there, else the session's. None where they cannot all be had.
std::vector<THandle> FolderMutexes(TNativeHandle folder) {
    const std::optional<TFileIdentity> identity = IdentityOf(folder);
    if (!identity) {
        return {};
    }
    const std::wstring name =
        L"cadrimo-folder-" + Hex(identity->device) + L"-" + Hex(identity->inode);
    for (const wchar_t* space : {L"Global\\", L"Local\\"}) {
        std::vector<THandle> mutexes;
        for (std::size_t i = 0; i <= kReaderSlots; ++i) {
            const std::wstring full =
                space + name + (i == 0 ? std::wstring() : L"-reader-" + std::to_wstring(i));
            THandle mutex(::CreateMutexW(nullptr, FALSE, full.c_str()));
            if (!mutex.valid()) {
                break;
            }
            mutexes.push_back(std::move(mutex));
        }
        if (mutexes.size() == kReaderSlots + 1) {
            return mutexes;
        }
    }
    return {};
}

// Which of `count` mutexes a wait took (with all of them: one of the range); an abandoned one
// was held by a run that ended without releasing it, and is ours now. None on a timeout or a
// failure.
std::optional<std::size_t> TakenOf(DWORD result, std::size_t count) {
    if (result >= WAIT_OBJECT_0 && result < WAIT_OBJECT_0 + count) {
        return result - WAIT_OBJECT_0;
    }
    if (result >= WAIT_ABANDONED_0 && result < WAIT_ABANDONED_0 + count) {
        return result - WAIT_ABANDONED_0;
    }
    return std::nullopt;
}

TDirectoryLock::TTry NotTaken(DWORD result) {
    return result == WAIT_TIMEOUT ? TDirectoryLock::TTry::Busy : TDirectoryLock::TTry::Unavailable;
}

// A writer holds the writers' mutex and every reader's slot; a reader holds one slot, taken
// under the writers' mutex, so that a waiting writer lets no new reader in. `slot` is the
// reader's. Each wait lasts up to `wait` milliseconds.
TDirectoryLock::TTry Take(const std::vector<THandle>& mutexes, TLockKind kind, DWORD wait,
                          std::size_t& slot) {
    const DWORD writers = ::WaitForSingleObject(mutexes.front().get(), wait);
    if (!TakenOf(writers, 1)) {
        return NotTaken(writers);
    }
    HANDLE readers[kReaderSlots];
    for (std::size_t i = 0; i < kReaderSlots; ++i) {
        readers[i] = mutexes[1 + i].get();
    }
    const bool exclusive = kind == TLockKind::Exclusive;
    const DWORD result = ::WaitForMultipleObjects(kReaderSlots, readers, exclusive, wait);
    const std::optional<std::size_t> taken = TakenOf(result, kReaderSlots);
    if (!taken || !exclusive) {
        ::ReleaseMutex(mutexes.front().get());
    }
    if (!taken) {
        return NotTaken(result);
    }
    slot = 1 + *taken;
    return TDirectoryLock::TTry::Taken;
}

} // namespace

bool TDirectoryLock::OpenAt(TNativeHandle folder, TLockKind kind) {
    Release();
    kind_ = kind;
    fd_ = DuplicateOf(folder);
    return fd_ != kNoHandle;
}

TDirectoryLock::TTry TDirectoryLock::TryLock() {
    if (fd_ != kNoHandle && mutexes_.empty()) {
        mutexes_ = FolderMutexes(fd_);
    }
    if (mutexes_.empty()) {
        return TTry::Unavailable;
    }
    const TTry result = Take(mutexes_, kind_, 0, slot_);
    held_ = result == TTry::Taken;
    return result;
}

bool TDirectoryLock::LockWaiting() {
    if (fd_ != kNoHandle && mutexes_.empty()) {
        mutexes_ = FolderMutexes(fd_);
    }
    held_ = !mutexes_.empty() && Take(mutexes_, kind_, INFINITE, slot_) == TTry::Taken;
    return held_;
}

void TDirectoryLock::Release() {
    if (held_ && kind_ == TLockKind::Shared) {
        ::ReleaseMutex(mutexes_[slot_].get());
    } else if (held_) {
        for (const THandle& mutex : mutexes_) {
            ::ReleaseMutex(mutex.get());
        }
    }
    mutexes_.clear();
    if (fd_ != kNoHandle) {
        CloseNativeHandle(fd_);
        fd_ = kNoHandle;
    }
    held_ = false;
}

} // namespace cadrimo
