#pragma once

#include "calc/run/calculation_run.h"

#include <string>
#include <string_view>

namespace cadrimo {

// What a run that came to results says to a screen reader, the window and the page alike:
// "T1=11 T2=10 T3=240 T4=203 Z=8, 3 files written to /tmp/out". A two-band run names each band:
// "VHF: T1=161 T2=175 T3=49 Z=1; UHF: not found, 3 files written to …". A single band that was
// not found leaves the files alone. `folder` is where the files went, as the front end shows it;
// empty names none.
std::string RunSummary(const TRunOutcome& outcome, std::string_view folder);

} // namespace cadrimo
