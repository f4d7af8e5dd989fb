#include "output/include_folder.h"

#include "calc/calc_error.h"
#include "output/descriptor_room.h"
#include "output/file_comparison.h"
#include "output/file_error.h"
#include "output/file_identity.h"
#include "output/include_file_table.h"
#include "output/leftovers.h"
#include "output/link_rules.h"
#include "output/text_file.h"
#include "output/write_plan.h"

#include <cerrno>
#include <memory>
#include <utility>

namespace cadrimo {

namespace {

bool SameFolder(TNativeHandle a, TNativeHandle b) {
    const std::optional<TFileIdentity> first = IdentityOf(a);
    return first && first == IdentityOf(b);
}

TFileState StateOf(TComparison comparison) {
    switch (comparison) {
    case TComparison::Missing:
        return TFileState::Missing;
    case TComparison::Same:
        return TFileState::Same;
    case TComparison::Differs:
        break;
    }
    return TFileState::Differs;
}

} // namespace

TIncludeFolder::TIncludeFolder(std::filesystem::path dir, TReportHook report, TFolderMode mode,
                               TFolderWait wait, THeldFileHook held, TPause pause)
    : dir_(std::move(dir)), report_(std::move(report)), mode_(mode), wait_(std::move(wait)),
      held_(std::move(held)), pause_(std::move(pause)) {}

std::filesystem::path TIncludeFolder::PathOf(std::string_view name) const {
    return dir_.empty() ? std::filesystem::path(name) : dir_ / name;
}

std::filesystem::path TIncludeFolder::Path() const {
    return dir_.empty() ? std::filesystem::path(".") : dir_;
}

TNativeHandle TIncludeFolder::Folder() {
    if (!folder_.valid()) {
        // Found before the first file rather than at some file in the middle of the set.
        if (!DescriptorsFree(kRunDescriptors)) {
            throw TCalcError::ForFolder(FileErrorText(EMFILE), Path().string());
        }
        std::optional<TErrorCause> planted;
        folder_ = WalkToFolder(dir_, &planted);
        if (!folder_.valid()) {
            throw TCalcError::ForFolder(FileErrorText(errno), Path().string())
                .WithCause(std::move(planted));
        }
    }
    return folder_.get();
}

void TIncludeFolder::Lock() {
    if (lock_.Held()) {
        return;
    }
    TakeLock(lock_, Folder(), Path());
    // What a killed run left is removed only under the lock, where no other run can be
    // writing it, and only by a run that writes.
    if (lock_.Held() && mode_ == TFolderMode::Write) {
        ClearLeftoversOnce(lock_, {kIncludeFileNames.begin(), kIncludeFileNames.end()});
    }
}

void TIncludeFolder::TakeLock(TDirectoryLock& lock, TNativeHandle folder,
                              const std::filesystem::path& shown) {
    const TLockKind kind = mode_ == TFolderMode::Check ? TLockKind::Shared : TLockKind::Exclusive;
    if (!lock.OpenAt(folder, kind)) {
        RefuseUnlockable(errno, shown);
        return;
    }
    if (lock.TryLock() != TDirectoryLock::TTry::Busy) {
        return;
    }
    TFolderLockAttempt attempt(lock);
    bool goOn = true;
    if (wait_) {
        goOn = wait_(shown, attempt);
    } else {
        attempt.LockWaiting();
    }
    if (!goOn) {
        lock.Release();
        throw TCalcError::ForFolder(kFolderBusy, shown.string());
    }
}

void TIncludeFolder::ForeseeLock(TNativeHandle folder, const std::filesystem::path& shown) const {
    TDirectoryLock lock;
    if (!lock.OpenAt(folder)) {
        RefuseUnlockable(errno, shown);
    }
}

void TIncludeFolder::RefuseUnlockable(int error, const std::filesystem::path& shown) const {
    // A comparison writes nothing: unlocked, it can at worst see a set another run is writing.
    if (mode_ != TFolderMode::Check && error == EACCES) {
        throw TCalcError::ForFolder(kFolderNotLockable, shown.string());
    }
}

const TDirectoryLock* TIncludeFolder::LockTargetFolder(const TFileAt& target,
                                                       const std::filesystem::path& shown) {
    if (SameFolder(Folder(), target.folder.get())) {
        return nullptr;
    }
    if (mode_ == TFolderMode::DryRun) {
        ForeseeLock(target.folder.get(), shown);
        return nullptr;
    }
    const std::optional<TFileIdentity> identity = IdentityOf(target.folder.get());
    for (const std::unique_ptr<TDirectoryLock>& held : targetLocks_) {
        if (identity && IdentityOf(held->Fd()) == identity) {
            return held.get();
        }
    }
    auto lock = std::make_unique<TDirectoryLock>();
    TakeLock(*lock, target.folder.get(), shown);
    targetLocks_.push_back(std::move(lock));
    return targetLocks_.back().get();
}

void TIncludeFolder::ClearLeftoversOnce(const TDirectoryLock& locked,
                                        const std::vector<std::string>& names) {
    const std::optional<TFileIdentity> folder = IdentityOf(locked.Fd());
    if (!folder) {
        return;
    }
    std::vector<std::string> fresh;
    for (const std::string& name : names) {
        if (cleared_.emplace(*folder, name).second) {
            fresh.push_back(name);
        }
    }
    if (!fresh.empty()) {
        RemoveOwnLeftovers(locked.Fd(), fresh);
    }
}

void TIncludeFolder::ClearLeftoversAtTarget(std::string_view name, const TFileAt& target,
                                            const TDirectoryLock* other) {
    if (other != nullptr) {
        if (other->Held()) {
            ClearLeftoversOnce(*other, {target.name});
        }
    } else if (lock_.Held() && target.name != name) {
        ClearLeftoversOnce(lock_, {target.name}); // a link to another name in this folder
    }
}

void TIncludeFolder::Write(std::string_view name, const std::vector<std::string>& lines) {
    const std::filesystem::path file = PathOf(name);
    TFileReport report{std::string(name), file, CrLfText(lines), TFileState::WouldWrite, {}, {}};
    if (mode_ == TFolderMode::Print) {
        Report(report);
        return;
    }
    // A dry run waits for no one, and does not keep others waiting.
    if (mode_ == TFolderMode::DryRun) {
        ForeseeLock(Folder(), Path());
    } else {
        Lock();
    }
    const TNativeHandle folder = Folder();
    try {
        report.state = WriteOrJudge(folder, report);
    } catch (const TCalcError& e) {
        report.state = TFileState::Failed;
        report.error = e.Text();
        Report(report);
        throw;
    }
    Report(report);
}

TFileState TIncludeFolder::WriteOrJudge(TNativeHandle folder, TFileReport& report) {
    // A link may lead into another folder (or to another name): the file there is the one a
    // run replaces, and the one a comparison reads.
    const TFileAt target = FollowLinks(folder, report.name, report.path);
    // Runs through links into one folder take turns there too.
    const TDirectoryLock* targetLock = LockTargetFolder(target, report.path);
    switch (mode_) {
    case TFolderMode::Check:
        return StateOf(CompareExistingFile(report.path, target, report.bytes, &report.folderBytes));
    case TFolderMode::DryRun:
        PlanWriteWithoutWriting(report.path, target);
        return TFileState::WouldWrite;
    case TFolderMode::Print: // reported by Write before the folder is looked at
    case TFolderMode::Write:
        break;
    }
    ClearLeftoversAtTarget(report.name, target, targetLock);
    // A file another program holds (Windows) is tried again for a while; each try that fails
    // removes its own temporary.
    RetryWhileHeld([&] { WriteTextFile(report.path, target, report.bytes); },
                   [&] {
                       if (held_) {
                           held_(report.path);
                       }
                   },
                   pause_);
    return TFileState::Written;
}

void TIncludeFolder::Report(const TFileReport& report) const {
    if (report_) {
        report_(report);
    }
}

} // namespace cadrimo
