#pragma once

#include "calc/run/calc_request.h"
#include "calc/target_figures.h"
#include "reference/run_record.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cadrimo::reference {

// A run of the calculation as it happened, with what no run may leave behind.
struct TRecordedRun {
    TRunRecord record;
    // The type and text of an exception other than TCalcError that left the run.
    std::optional<std::string> foreignException;
    // The names of the entries in the output directory that are no plain files.
    std::vector<std::string> strays;
    // The targets the outcome keeps, for a run that ended without an error.
    std::vector<TBandTarget> targets;
};

// Runs the calculation for `request` into `dir` with a recording window and reads back the
// plain files of `dir`.
TRecordedRun RecordRun(const TCalcRequest& request, const std::filesystem::path& dir);

} // namespace cadrimo::reference
