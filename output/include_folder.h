#pragma once

#include "output/directory_lock.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cadrimo {

// What a run does with each include file it makes.
enum class TFolderMode {
    Write,   // replaces the file
    Compare, // compares it with the file in the folder, under the folder's lock; writes nothing
    Record,  // keeps its bytes only; touches nothing in the folder
};

enum class TFileState {
    Written,
    Same,       // Compare: the folder's file has these bytes
    Differs,    // Compare: it has other bytes
    Missing,    // Compare: there is no such file
    WouldWrite, // Record
};

// One include file a run made, in the order it made them.
struct TFileReport {
    std::string name;
    std::filesystem::path path; // the folder joined with the name, as errors name it
    std::string bytes;          // the file's contents, lines ended by CR LF
    TFileState state = TFileState::Written;
};

// The folder one run writes its include files into. The first file takes the folder's lock
// (and, when writing, clears what a killed run left there); the lock is held until
// ReleaseLock() or the end of the run, so that runs into one folder never mix their files and
// a comparison never sees a half-replaced set.
class TIncludeFolder {
public:
    // Told of each file once it has been written whole (compared, recorded).
    using TReportHook = std::function<void(const TFileReport&)>;

    explicit TIncludeFolder(std::filesystem::path dir = {}, TReportHook report = {},
                            TFolderMode mode = TFolderMode::Write);

    // Replaces the include file `name` whole with `lines` (or compares or records them, as
    // the folder's mode says).
    void Write(std::string_view name, const std::vector<std::string>& lines);
    // Lets other runs in, for as long as this one waits for its user; the next Write locks
    // again.
    void ReleaseLock() { lock_.Release(); }

    // `name` in this folder; the bare name for the working directory.
    std::filesystem::path PathOf(std::string_view name) const;

private:
    void LockFolder();
    void Report(const TFileReport& report) const;
    void Replace(const std::filesystem::path& file, const std::filesystem::path& target,
                 const std::vector<std::string>& lines);

    std::filesystem::path dir_;
    TReportHook report_;
    TFolderMode mode_;
    TDirectoryLock lock_;
};

} // namespace cadrimo
