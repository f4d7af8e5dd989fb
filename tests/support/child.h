#pragma once

#include <chrono>
#include <functional>

namespace cadrimo::test_support {

struct TChildResult {
    int exitCode = -1; // -1 unless the child exited
    int signal = 0;    // the signal that ended it, 0 if none
    bool timedOut = false;
};

// Runs `body` in a forked child that exits with its result (125 when it throws). A child still
// running after `timeout` is killed and reported as timed out, so that a hang fails a test
// instead of stopping the suite.
TChildResult RunInChild(const std::function<int()>& body,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace cadrimo::test_support
