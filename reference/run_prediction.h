#pragma once

#include "calc/run/calc_request.h"
#include "reference/run_record.h"

#include <cstdint>
#include <optional>

namespace cadrimo::reference {

// The run that the rules give for a request, worked out without the core's run, searches or
// writers, together with the target counts it reaches.
struct TExpectedRun {
    TRunRecord record;
    std::optional<std::uint32_t> target;  // first band, or the LCD target
    std::optional<std::uint32_t> targetU; // second band of the two-band projects
    // The targets before their rounding.
    std::optional<long double> exact;
    std::optional<long double> exactU;
};

TExpectedRun PredictRun(const TCalcRequest& request);

} // namespace cadrimo::reference
