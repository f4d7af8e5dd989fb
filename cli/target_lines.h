#pragma once

#include "calc/run/calculation_run.h"

#include <string>
#include <vector>

namespace cadrimo {

// -v: a line for each band searched, its target before and after the rounding and the error
// that adds, "target 99999.690000 cycles, rounded to 100000 (+3.100 ppm)"; a two-band project's
// lines begin with the band.
std::vector<std::string> TargetLines(const TRunOutcome& outcome);

} // namespace cadrimo
