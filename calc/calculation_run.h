#pragma once

#include "calc/calc_request.h"
#include "calc/window_operations.h"

#include <filesystem>

namespace cadrimo {

// What the Calculate button does: checks and reads the request, writes the IF table, searches
// each band, shows and writes the results and tells the outcome through `window`. Bad input ends
// the run with a notice; errors leave it as TCalcError. The include files go into `dir` (empty:
// the current working directory). The busy cursor is restored on every way out.
void RunCalculation(const TCalcRequest& request, TWindowOperations& window,
                    const std::filesystem::path& dir = {});

} // namespace cadrimo
