// The retry of a file another program holds: its pauses, its end, and what it lets through.
#include "calc/calc_error.h"
#include "output/held_file_retry.h"
#include "support/error_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace cadrimo {
namespace {

using std::chrono::milliseconds;
using test_support::ErrorTextOf;

// What one retried write did: the error that came out, empty if it went through, the pauses asked
// for, the attempts made and how often the wait was announced.
struct TRetried {
    std::string error;
    std::vector<milliseconds> pauses;
    int writes = 0;
    int told = 0;
};

// A write that fails `failures` times with `text` before it goes through.
TRetried Retry(int failures, const char* text) {
    TRetried seen;
    seen.error = ErrorTextOf([&] {
        // The pause callback only records the length it is given, so the full schedule is checked
        // without waiting.
        RetryWhileHeld(
            [&] {
                if (++seen.writes <= failures) {
                    throw TCalcError(text, "t1234led.inc");
                }
            },
            [&] { ++seen.told; }, [&](milliseconds pause) { seen.pauses.push_back(pause); });
    });
    return seen;
}

// Pauses start at 25 ms and double up to 800 ms, which adds up to 1575 ms. Doubling again would
// give 1600 ms, so the last pause is cut to the 425 ms that remain of 2000.
TEST(HeldFileRetry, PausesDoubleUpToTheWholeWaitThenTheErrorGoesThrough) {
    const std::vector<milliseconds> all{milliseconds(25),  milliseconds(50),  milliseconds(100),
                                        milliseconds(200), milliseconds(400), milliseconds(800),
                                        milliseconds(425)};
    struct TCase {
        int failures;
        std::string error;
        std::size_t pauses;
        int told;
    };
    const TCase cases[] = {
        {0, "", 0, 0},
        {1, "", 1, 1},
        {4, "", 4, 1},
        {1000, kFileInUse, all.size(), 1},
    };
    for (const TCase& c : cases) {
        const TRetried seen = Retry(c.failures, kFileInUse);
        EXPECT_EQ(seen.error, c.error) << c.failures;
        EXPECT_EQ(seen.pauses, std::vector(all.begin(), all.begin() + c.pauses)) << c.failures;
        EXPECT_EQ(seen.told, c.told) << c.failures;
        // A write comes before the first pause and after each one: four failures mean four pauses
        // and five writes, while endless failures stop after seven pauses and eight writes.
        EXPECT_EQ(seen.writes, static_cast<int>(c.pauses) + 1) << c.failures;
    }
    milliseconds sum{0};
    for (const milliseconds pause : all) {
        sum += pause;
    }
    EXPECT_EQ(sum, kHeldFileWait);
}

TEST(HeldFileRetry, AnyOtherErrorIsNotTriedAgain) {
    const TRetried seen = Retry(1, kFileAccessDenied);
    EXPECT_EQ(seen.error, kFileAccessDenied);
    EXPECT_EQ(seen.writes, 1);
    EXPECT_TRUE(seen.pauses.empty());
    // The user hears of a wait only when there is one, so an error that is passed straight on must
    // not be announced.
    EXPECT_EQ(seen.told, 0);
}

} // namespace
} // namespace cadrimo
