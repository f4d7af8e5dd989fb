// The window's wait for an include file another program holds, a virus scanner or an indexer:
// the write tries again for a short while, the window stays painted and usable meanwhile, and a
// box says so once the wait has lasted a moment, until that file's write ends either way.
#include "output/directory_lock.h"
#include "output/held_file_retry.h"
#include "ui/win32/folder_text.h"
#include "ui/win32/form.h"
#include "ui/win32/presenter.h"

#include <algorithm>
#include <string>

namespace cadrimo::win32 {

namespace {

using TClock = std::chrono::steady_clock;

// "Waiting for t1234led.inc, which another program holds (up to 2 s)."
std::wstring HeldFileText(const std::filesystem::path& file) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(kHeldFileWait);
    return L"Waiting for " + file.filename().wstring() + L", which another program holds (up to " +
           std::to_wstring(seconds.count()) + L" s).";
}

} // namespace

void TForm::WaitingForHeldFile(const std::filesystem::path& file) {
    heldFile_ = file;
    heldSince_ = TClock::now();
}

void TForm::PauseForHeldFile(std::chrono::milliseconds pause) {
    const TClock::time_point end = TClock::now() + pause;
    for (TClock::time_point now = TClock::now(); now < end; now = TClock::now()) {
        // A scanner that lets go at once is not worth a box that flashes.
        if (waitBox_ == nullptr && hwnd_ != nullptr && !heldFile_.empty() &&
            now - heldSince_ >= kQuietWait) {
            const std::wstring text = HeldFileText(heldFile_);
            const std::wstring informative = L"Folder: " + FolderText(heldFile_.parent_path());
            waitBox_ = OpenWaitBox(text, informative, false);
            presenter_.WaitBoxOpened(waitBox_, text, informative);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE,
                                    std::min(static_cast<DWORD>(left.count()) + 1, kWaitPollMs),
                                    QS_ALLINPUT);
        RefreshWindow();
    }
}

void TForm::EndHeldFileWait() {
    heldFile_.clear();
    if (waitBox_ != nullptr) {
        ::DestroyWindow(waitBox_);
        waitBox_ = nullptr;
    }
}

} // namespace cadrimo::win32
