#pragma once

#include "output/directory_lock.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>

namespace cadrimo {

// How long a waiting run keeps quiet before it says that it waits.
inline constexpr std::chrono::milliseconds kQuietWait{500};

// Waits on a terminal for a folder another run holds: after kQuietWait it says so once on
// `err` ("cadrimo-calc: waiting for another run into DIR to finish"), and gives up after
// `limit` seconds (none: waits for as long as it takes; 0: gives up at once, quietly). True
// once the lock is taken.
bool WaitAtTerminal(const std::filesystem::path& folder, TFolderLockAttempt& lock,
                    std::optional<double> limit, std::ostream& err);

} // namespace cadrimo
