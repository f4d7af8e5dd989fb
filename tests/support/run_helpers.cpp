#include "support/run_helpers.h"

namespace cadrimo::test_support {

bool LockIfFree(TDirectoryLock& lock, const std::filesystem::path& dir) {
    return lock.Open(dir) && lock.TryLock() == TDirectoryLock::TTry::Taken;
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
