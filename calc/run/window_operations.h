#pragma once

#include "calc/timing_set.h"
#include "output/held_file_retry.h"
#include "output/include_folder.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace cadrimo {

// What a run needs from the window. The Qt window and the console front end both provide it.
class TWindowOperations {
public:
    virtual ~TWindowOperations() = default;

    virtual void BeginBusyCursor() = 0;
    virtual void EndBusyCursor() = 0;
    virtual void ClearTimingFields() = 0;
    // T4 is shown only for LCD results (withT4).
    virtual void ShowTimingFields(const TTimingSet& set, bool withT4) = 0;
    // Lets the window handle what is pending, so that the fields just set are painted. In the
    // window the user may click or close meanwhile: a Calculate is dropped and a Close waits for
    // the run's end, so the run goes on as if nothing had happened.
    virtual void RefreshWindow() = 0;
    // Modal: returns once the user has closed the notice.
    virtual void ShowNotice(const std::string& text) = 0;

    // Not one of the operations above but a report: an include file the run made has just been
    // written whole (state Written), compared or recorded. Front ends that say where the files
    // went listen; the others need not.
    virtual void FileReported(const TFileReport& report) { static_cast<void>(report); }

    // A report too: the run waits, for up to kHeldFileWait, for the include file `file` (named
    // as errors name it), which another program holds open; the write is tried again meanwhile.
    virtual void WaitingForHeldFile(const std::filesystem::path& file) { static_cast<void>(file); }
    // One pause of that wait, between two tries. By default the thread sleeps; a window handles
    // its messages meanwhile, so that what it shows of the wait stays painted and readable.
    virtual void PauseForHeldFile(std::chrono::milliseconds pause) { SleepFor(pause); }

    // Another run holds `folder` (the run's folder as it was given, "." for the working
    // directory): returns true once `lock` is taken, false to give the run up, which then ends
    // with the error "another run is writing into this folder". By default it waits for as long
    // as it takes.
    virtual bool WaitForFolder(const std::filesystem::path& folder, TFolderLockAttempt& lock) {
        static_cast<void>(folder);
        lock.LockWaiting();
        return true;
    }
};

} // namespace cadrimo
