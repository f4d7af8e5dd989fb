#pragma once

#include "output/directory_lock.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace cadrimo {

// "cadrimo-calc: waiting for another run into DIR to finish (process 1234, cadrimo-calc, of
// user other)", without the parenthesis where the holder is not known; one line.
std::string WaitingLine(const std::filesystem::path& folder,
                        const std::optional<TLockHolder>& holder);

// "cadrimo-calc: waiting for FILE, which another program holds (up to 2 s)"; one line.
std::string HeldFileLine(const std::filesystem::path& file);

// Waits on a terminal for a folder another run holds: after kQuietWait it says so once on
// `err` (WaitingLine, naming who holds it then), and gives up after `limit` seconds (none:
// waits for as long as it takes; 0: gives up at once, quietly). True once the lock is taken.
bool WaitAtTerminal(const std::filesystem::path& folder, TFolderLockAttempt& lock,
                    std::optional<double> limit, std::ostream& err);

// How long a run waits by default where neither its standard input nor its standard error is a
// terminal: nobody there sees the waiting line or can press Ctrl+C, so a lock held by a stuck or
// hidden process must not stall a build for ever.
inline constexpr double kUnattendedWaitSeconds = 60;

// The wait `given` with --wait, else none at a terminal and kUnattendedWaitSeconds without one.
std::optional<double> WaitLimit(std::optional<double> given);

// The seconds `text` gives, a decimal number not below 0 with a point as its separator,
// whatever the locale; none when it is no such number.
std::optional<double> ParseSeconds(std::string_view text);

} // namespace cadrimo
