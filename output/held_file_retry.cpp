/*
 * Repeats a write that fails because the file is in use, keeping count of the time paused and
 * rethrowing once that reaches the limit.
 */
#include "output/held_file_retry.h"

#include "calc/calc_error.h"

#include <algorithm>
#include <string_view>
#include <thread>

namespace cadrimo {

namespace {

constexpr std::chrono::milliseconds kFirstPause{25};

bool HeldByAnother(const TCalcError& e) {
    return std::string_view(e.Text()) == kFileInUse;
}

} // namespace

void RetryWhileHeld(const std::function<void()>& write, const std::function<void()>& waiting,
                    const TPause& pause) {
    std::chrono::milliseconds waited{0};
    std::chrono::milliseconds next = kFirstPause;
    for (;;) {
        try {
            write();
            return;
        } catch (const TCalcError& e) {
            if (!HeldByAnother(e) || waited >= kHeldFileWait) {
                throw;
            }
        }
        if (waited.count() == 0 && waiting) {
            waiting();
        }
        // The last pause is cut to what is left: 25, 50, 100, 200, 400 and 800 make 1575 ms, so
        // the seventh is 425 instead of 1600, and an eighth write is the last.
        const std::chrono::milliseconds step = std::min(next, kHeldFileWait - waited);
        pause(step);
        waited += step;
        next *= 2;
    }
}

void SleepFor(std::chrono::milliseconds pause) {
    std::this_thread::sleep_for(pause);
}

} // namespace cadrimo
