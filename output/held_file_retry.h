#pragma once

#include <chrono>
#include <functional>

namespace cadrimo {

using TPause = std::function<void(std::chrono::milliseconds)>;

// How long a write waits in all for a file another program holds: a virus scanner or an indexer
// lets go of a freshly written file within that, a program that keeps it open does not.
inline constexpr std::chrono::milliseconds kHeldFileWait{2000};

// Runs `write`; while it fails with kFileInUse, runs it again after pauses that double from
// 25 ms, until they add up to kHeldFileWait, then lets the last failure through. `waiting` is
// told once, before the first pause. Any other error leaves at once.
void RetryWhileHeld(const std::function<void()>& write, const std::function<void()>& waiting,
                    const TPause& pause);

// The pause of a real run: the thread sleeps.
void SleepFor(std::chrono::milliseconds pause);

} // namespace cadrimo
