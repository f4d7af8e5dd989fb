#pragma once

#include "output/directory_lock.h"

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <tuple>
#include <vector>

namespace cadrimo {

// The error of a run that gave up waiting for a folder another run holds.
inline constexpr const char* kFolderBusy = "another run is writing into this folder";

// The folder one run writes its include files into. The first file takes the folder's lock
// (and clears what a killed run of this user left there); the lock is held until ReleaseLock()
// or the end of the run, so that runs into one folder never mix their files.
class TIncludeFolder {
public:
    // Told the path of each file once it has been written whole.
    using TWrittenHook = std::function<void(const std::filesystem::path&)>;
    // Decides how long to wait while another run holds `folder` (named as Name() gives it):
    // returns true once `lock` has been taken, false when the wait is given up. Without one,
    // a run waits for as long as it takes.
    using TFolderWait =
        std::function<bool(const std::filesystem::path& folder, TFolderLockAttempt& lock)>;

    explicit TIncludeFolder(std::filesystem::path dir = {}, TWrittenHook written = {},
                            TFolderWait wait = {});

    // Replaces the include file `name` whole with `lines`.
    void Write(std::string_view name, const std::vector<std::string>& lines);
    // Takes the folder's lock unless it is held already, waiting as TFolderWait decides;
    // throws TCalcError kFolderBusy naming the folder when the wait is given up. Where the
    // folder cannot be locked at all, the run goes on without the lock.
    void Lock();
    // Lets other runs in, for as long as this one waits for its user; the next Write locks
    // again.
    void ReleaseLock() { lock_.Release(); }

    // `name` in this folder; the bare name for the working directory.
    std::filesystem::path PathOf(std::string_view name) const;
    // The folder as the run was given it; "." for the working directory.
    std::filesystem::path Name() const;

private:
    // Clears the leftovers of `name` in the folder `locked` holds, once per folder and name.
    void ClearLeftoversOnce(const TDirectoryLock& locked, const std::vector<std::string>& names);

    std::filesystem::path dir_;
    TWrittenHook written_;
    TFolderWait wait_;
    TDirectoryLock lock_;
    std::set<std::tuple<dev_t, ino_t, std::string>> cleared_;
};

} // namespace cadrimo
