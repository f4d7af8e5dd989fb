/*
 * Waits for a folder lock under an optional limit in seconds, which ParseSeconds and WaitLimit
 * yield. WaitAtTerminal spends the limit in two stages: a quiet one, then one announced on the
 * given stream. Deadlines are on the steady clock, so a change of the system time does not move
 * them.
 */
#include "cli/terminal_wait.h"

#include "cli/one_line.h"
#include "output/held_file_retry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace cadrimo {

namespace {

using TClock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kPoll{20};
// Seconds beyond any wait a user means (about 30 years), taken as no limit.
constexpr double kLongestLimit = 1e9;

// Tries the lock until it is taken (true) or `deadline` has passed (false).
bool PollUntil(TFolderLockAttempt& lock, TClock::time_point deadline) {
    for (;;) {
        if (lock.TryLock()) {
            return true;
        }
        if (TClock::now() >= deadline) {
            return false;
        }
        // The last sleep is cut to the time left; if that is already negative, sleep_for returns
        // at once.
        std::this_thread::sleep_for(std::min<TClock::duration>(kPoll, deadline - TClock::now()));
    }
}

bool AtTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stdin)) != 0 || _isatty(_fileno(stderr)) != 0;
#else
    return ::isatty(STDIN_FILENO) != 0 || ::isatty(STDERR_FILENO) != 0;
#endif
}

} // namespace

std::optional<double> WaitLimit(std::optional<double> given) {
    if (given || AtTerminal()) {
        return given;
    }
    return kUnattendedWaitSeconds;
}

std::string WaitingLine(const std::filesystem::path& folder,
                        const std::optional<TLockHolder>& holder) {
    std::string line =
        "cadrimo-calc: waiting for another run into " + OneLineName(folder.string()) + " to finish";
    if (holder) {
        line += " (" + OneLine(HolderText(*holder)) + ")";
    }
    return line + "\n";
}

std::string HeldFileLine(const std::filesystem::path& file) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(kHeldFileWait);
    return "cadrimo-calc: waiting for " + OneLineName(file.string()) +
           ", which another program holds (up to " + std::to_string(seconds.count()) + " s)\n";
}

bool WaitAtTerminal(const std::filesystem::path& folder, TFolderLockAttempt& lock,
                    std::optional<double> limit, std::ostream& err) {
    const TClock::time_point start = TClock::now();
    // Dropped before the cast below: 1e9 s is 1e18 ns, which still fits a 64-bit count, while a
    // much larger value would overflow it.
    if (limit && *limit >= kLongestLimit) {
        limit.reset();
    }
    const TClock::time_point end = limit ? start + std::chrono::duration_cast<TClock::duration>(
                                                       std::chrono::duration<double>(*limit))
                                         : TClock::time_point::max();
    // The quiet stage ends at the earlier of the two times. With a limit of 0 that is `start`, and
    // the lock is still tried once.
    if (PollUntil(lock, std::min(end, start + kQuietWait))) {
        return true;
    }
    // A limit shorter than kQuietWait ends here, before the waiting line is written.
    if (TClock::now() >= end) {
        return false;
    }
    err << WaitingLine(folder, lock.Holder()) << std::flush;
    if (!limit) {
        lock.LockWaiting();
        return true;
    }
    return PollUntil(lock, end);
}

std::optional<double> ParseSeconds(std::string_view text) {
    double seconds = -1;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), seconds, std::chars_format::fixed);
    // from_chars also reads "inf" and "nan", and stops at the first character it cannot use: "5s"
    // fails by its end, nan by the negated comparison.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !(seconds >= 0) || std::isinf(seconds)) {
        return std::nullopt;
    }
    return seconds;
}

} // namespace cadrimo
