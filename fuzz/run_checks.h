#pragma once

// The properties every calculation run must have, checked on the record of a real run.

#include "calc/run/calc_request.h"
#include "calc/target_figures.h"
#include "reference/run_record.h"

#include <filesystem>
#include <string>
#include <vector>

namespace cadrimo::fuzzing {

// Every way in which `actual` breaks the rules of a run for `request`: the order of the window
// operations and the busy cursor, the notice and error texts, the ranges and formulas of the
// results shown, the names and formats of the files, and any difference from the reference's
// prediction of the run. Empty when the run is as it should be.
std::vector<std::string> CheckRunRecord(const TCalcRequest& request,
                                        const reference::TRunRecord& actual);

// Every way in which the targets a run's outcome keeps for `request` (a run that ended without
// an error) differ from the reference's: their number, each count and unrounded value, and the
// error in ppm to within a thousandth. Empty when they agree.
std::vector<std::string> CheckTargets(const TCalcRequest& request,
                                      const std::vector<TBandTarget>& targets);

struct TRunCheck {
    reference::TRunRecord record;
    std::vector<std::string> violations;
};

// Runs the calculation for `request` into `dir`, which must exist and be empty, and checks it
// with CheckRunRecord and, where it ended without an error, CheckTargets. Exceptions other than
// TCalcError, entries in `dir` that are not plain files and any change to the include files of the
// working directory count as violations too.
TRunCheck CheckCalculationRun(const TCalcRequest& request, const std::filesystem::path& dir);

} // namespace cadrimo::fuzzing
