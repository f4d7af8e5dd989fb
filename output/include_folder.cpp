#include "output/include_folder.h"

#include "output/existing_file.h"
#include "output/include_files.h"
#include "output/text_file.h"

#include <utility>

namespace cadrimo {

TIncludeFolder::TIncludeFolder(std::filesystem::path dir, TReportHook report, TFolderMode mode)
    : dir_(std::move(dir)), report_(std::move(report)), mode_(mode) {}

std::filesystem::path TIncludeFolder::PathOf(std::string_view name) const {
    return dir_.empty() ? std::filesystem::path(name) : dir_ / name;
}

void TIncludeFolder::LockFolder() {
    // Locked or not (see TDirectoryLock), a run goes on; what a killed run left is removed
    // only under the lock, where no other run can be writing it, and only by a run that
    // writes.
    if (lock_.Acquire(dir_) && mode_ == TFolderMode::Write) {
        for (const char* name : kIncludeFileNames) {
            RemoveStaleTemporaries(dir_, name);
        }
    }
}

void TIncludeFolder::Write(std::string_view name, const std::vector<std::string>& lines) {
    const std::filesystem::path file = PathOf(name);
    TFileReport report{std::string(name), file, CrLfText(lines), TFileState::WouldWrite};
    if (mode_ == TFolderMode::Record) {
        Report(report);
        return;
    }
    if (!lock_.Held()) {
        LockFolder();
    }
    // A link may lead into another folder (or to another name): the file there is the one a
    // run replaces, and the one a comparison reads.
    const std::filesystem::path target = ResolveLinks(file);
    if (mode_ == TFolderMode::Compare) {
        const std::optional<std::string> present = ReadExistingFile(file, target);
        report.state = !present                   ? TFileState::Missing
                       : *present == report.bytes ? TFileState::Same
                                                  : TFileState::Differs;
        Report(report);
        return;
    }
    Replace(file, target, lines);
    report.state = TFileState::Written;
    Report(report);
}

void TIncludeFolder::Report(const TFileReport& report) const {
    if (report_) {
        report_(report);
    }
}

void TIncludeFolder::Replace(const std::filesystem::path& file, const std::filesystem::path& target,
                             const std::vector<std::string>& lines) {
    // Clear a killed run's leftovers of the file a link leads to as well, where it is safe.
    TDirectoryLock other; // held while the file there is replaced
    if (target != file) {
        const std::filesystem::path targetDir = DirectoryOf(target);
        if (lock_.Covers(targetDir) || other.TryAcquire(targetDir)) {
            RemoveStaleTemporaries(targetDir, target.filename().native());
        }
    }
    WriteTextFile(file, target, lines);
}

} // namespace cadrimo
