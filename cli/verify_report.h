#pragma once

#include "calc/timing_set.h"
#include "cli/gpsim_gate.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace cadrimo {

struct TRunOutcome;

// A firmware's gate against the formula's count for the constants of one run.
struct TGateCheck {
    TGateLabels labels;
    int band = 1;
    TTimingSet set;
    bool withT4 = false;
    std::uint64_t formula = 0; // the count the search solved; the second band's less its Z
    std::uint64_t cycles = 0;  // the gate as gpsim timed it
    double ifMHz = 0;          // the IF the firmware takes off the count

    std::int64_t Difference() const;
    double RelativeError() const; // (cycles - formula) / formula
    // What a counter with this gate shows for a frequency it should show as `mhz`.
    double ShownMHz(double mhz) const;
};

// The count the firmware's gate must last for `band` (1 or 2) of a solved run: the search's
// target, which for the second band holds a Z that no include file writes.
std::uint64_t FormulaCount(const TRunOutcome& outcome, int band);

// The one line of --verify.
std::string GateLine(const TGateCheck& check);

// --json's verify object: the measured gate, or `error` where it could not be measured.
nlohmann::json VerifyObject(const TGateLabels& labels, int band, const TGateCheck* check,
                            const std::string& error);

} // namespace cadrimo
