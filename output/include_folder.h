#pragma once

#include "output/directory_lock.h"

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace cadrimo {

// The folder one run writes its include files into. The first file takes the folder's lock
// (and clears what a killed run left there); the lock is held until ReleaseLock() or the end
// of the run, so that runs into one folder never mix their files.
class TIncludeFolder {
public:
    // Told the path of each file once it has been written whole.
    using TWrittenHook = std::function<void(const std::filesystem::path&)>;

    explicit TIncludeFolder(std::filesystem::path dir = {}, TWrittenHook written = {});

    // Replaces the include file `name` whole with `lines`.
    void Write(std::string_view name, const std::vector<std::string>& lines);
    // Lets other runs in, for as long as this one waits for its user; the next Write locks
    // again.
    void ReleaseLock() { lock_.Release(); }

    // `name` in this folder; the bare name for the working directory.
    std::filesystem::path PathOf(std::string_view name) const;

private:
    void LockFolder();

    std::filesystem::path dir_;
    TWrittenHook written_;
    TDirectoryLock lock_;
};

} // namespace cadrimo
