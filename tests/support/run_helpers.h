#pragma once

#include "calc/run/calculation_run.h"
#include "output/directory_lock.h"

#include <filesystem>
#include <vector>

namespace cadrimo::test_support {

// Takes `lock` on `dir` (empty: the working directory) if nobody holds it; false where it is
// held or cannot be opened.
bool LockIfFree(TDirectoryLock& lock, const std::filesystem::path& dir,
                TLockKind kind = TLockKind::Exclusive);

// The paths of the files the run wrote, in order: its folder joined with their names.
std::vector<std::filesystem::path> WrittenPaths(const TRunOutcome& outcome);

} // namespace cadrimo::test_support
