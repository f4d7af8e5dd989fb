#pragma once

#include "output/directory_lock.h"
#include "output/file_identity.h"
#include "output/held_file_retry.h"
#include "output/native_handle.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cadrimo {

struct TFileAt;

// The error of a run that gave up waiting for a folder another run holds.
inline constexpr const char* kFolderBusy = "another run is writing into this folder";
// The error of a writing run into a folder it may search and write but not read: without a
// descriptor to flock there is no lock, and unlocked runs would mix their files.
inline constexpr const char* kFolderNotLockable =
    "this folder cannot be locked without read permission";

// What a run does with each include file it makes; named as cadrimo-calc's options name them.
enum class TFolderMode {
    Write,  // replaces the file
    Check,  // compares it with the file in the folder, under the folder's lock; writes nothing
    DryRun, // judges the write as Write would (PlanWrite), without the lock; writes nothing
    Print,  // keeps its bytes only; looks at nothing in the folder
};

enum class TFileState {
    Written,
    Same,       // Check: the folder's file has these bytes
    Differs,    // Check: it has other bytes
    Missing,    // Check: there is no such file
    WouldWrite, // DryRun, Print
    Failed,     // the run's error is about this file; no other file follows it
};

// One include file a run made, in the order it made them.
struct TFileReport {
    std::string name;
    std::filesystem::path path; // the folder joined with the name, as errors name it
    std::string bytes;          // the file's contents, lines ended by CR LF
    TFileState state = TFileState::Written;
    std::string folderBytes; // Differs: the folder's bytes instead (their first MiB at most)
    std::string error;       // Failed: the error's text, as the TCalcError thrown gives it
};

// The folder one run writes its include files into. The first file opens it, once, walking its
// path as WalkToFolder does: every file, temporary, cleanup and comparison of the run goes
// through that descriptor, so a folder renamed or swapped meanwhile never splits a run's files
// between two folders. The first file also takes the folder's lock (and, when writing, clears
// what a killed run of this user left there); the lock is held until ReleaseLock() or the end
// of the run, so that runs into one folder never mix their files and a comparison never sees a
// half-replaced set. Writing runs hold it alone, comparisons share it.
class TIncludeFolder {
public:
    // Told of each file once it has been written whole (compared, recorded), or as Failed
    // just before its error leaves Write.
    using TReportHook = std::function<void(const TFileReport&)>;
    // Decides how long to wait while another run holds `folder` (named as Path() gives it):
    // returns true once `lock` has been taken, false when the wait is given up. Without one,
    // a run waits for as long as it takes.
    using TFolderWait =
        std::function<bool(const std::filesystem::path& folder, TFolderLockAttempt& lock)>;
    // Told once when a write begins to wait for `file` (named as PathOf gives it), which
    // another program holds; the write then retries for up to kHeldFileWait.
    using THeldFileHook = std::function<void(const std::filesystem::path& file)>;

    explicit TIncludeFolder(std::filesystem::path dir = {}, TReportHook report = {},
                            TFolderMode mode = TFolderMode::Write, TFolderWait wait = {},
                            THeldFileHook held = {}, TPause pause = SleepFor);

    // Replaces the include file `name` whole with `lines` (or compares or records them, as
    // the folder's mode says).
    void Write(std::string_view name, const std::vector<std::string>& lines);
    // Takes the folder's lock unless it is held already, waiting as TFolderWait decides;
    // throws TCalcError kFolderBusy naming the folder when the wait is given up, and the
    // folder's error (naming it) where it cannot be opened. A writing run refuses a folder it
    // may not read (kFolderNotLockable); where the folder cannot be locked for another reason
    // (a file system without flock), or a comparison cannot lock it, the run goes on unlocked.
    void Lock();
    // Lets other runs in, for as long as this one waits for its user; the next Write locks
    // again.
    void ReleaseLock() {
        lock_.Release();
        targetLocks_.clear();
    }

    // `name` in this folder; the bare name for the working directory.
    std::filesystem::path PathOf(std::string_view name) const;
    // The folder as the run was given it; "." for the working directory.
    std::filesystem::path Path() const;

private:
    // The run's folder, opened at the first call.
    TNativeHandle Folder();
    void Report(const TFileReport& report) const;
    // Writes, compares or judges the file of `report` in the open folder `folder`, as the mode
    // says, filling in what a comparison finds; its state then.
    TFileState WriteOrJudge(TNativeHandle folder, TFileReport& report);
    // Takes `lock` on `folder` (named `shown`) as Lock does for the run's folder.
    void TakeLock(TDirectoryLock& lock, TNativeHandle folder, const std::filesystem::path& shown);
    // What taking the lock would refuse, for a dry run, which takes none.
    void ForeseeLock(TNativeHandle folder, const std::filesystem::path& shown) const;
    void RefuseUnlockable(int error, const std::filesystem::path& shown) const;
    // The lock, held to the end of the run, of the folder a link of the include file `shown`
    // leads into; none where it leads into the run's own folder.
    const TDirectoryLock* LockTargetFolder(const TFileAt& target,
                                           const std::filesystem::path& shown);
    // Clears a killed run's leftovers of the file a link leads to, in that file's folder,
    // which `other` holds where it is another one.
    void ClearLeftoversAtTarget(std::string_view name, const TFileAt& target,
                                const TDirectoryLock* other);
    // Clears the leftovers of `names` in the folder `locked` holds, once per folder and name.
    void ClearLeftoversOnce(const TDirectoryLock& locked, const std::vector<std::string>& names);

    std::filesystem::path dir_;
    TReportHook report_;
    TFolderMode mode_;
    TFolderWait wait_;
    THeldFileHook held_;
    TPause pause_;
    THandle folder_;
    TDirectoryLock lock_;
    std::vector<std::unique_ptr<TDirectoryLock>> targetLocks_;
    std::set<std::pair<TFileIdentity, std::string>> cleared_;
};

} // namespace cadrimo
