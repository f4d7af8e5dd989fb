/*
 * Helpers for tests around a calculation run: one takes a directory lock without waiting for its
 * holder, the other filters a run's outcome down to the written files.
 */
#include "support/run_helpers.h"

#include "output/file_descriptor.h"

#include <fcntl.h>

namespace cadrimo::test_support {

bool LockIfFree(TDirectoryLock& lock, const std::filesystem::path& dir, TLockKind kind) {
    const TFd folder(::open(dir.empty() ? "." : dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    // The order counts: each step needs the one before, and && stops at the first that fails.
    return folder.valid() && lock.OpenAt(folder.get(), kind) &&
           lock.TryLock() == TDirectoryLock::TTry::Taken;
}

std::vector<std::filesystem::path> WrittenPaths(const TRunOutcome& outcome) {
    std::vector<std::filesystem::path> written;
    for (const TFileReport& file : outcome.files) {
        if (file.state == TFileState::Written) {
            written.push_back(file.path);
        }
    }
    return written;
}

} // namespace cadrimo::test_support
