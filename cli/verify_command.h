#pragma once

#include "cli/cli_options.h"

namespace cadrimo {

// --verify: the run's files compared as --check does, then the firmware's gate timed in gpsim
// against the run's formula; one line (or the JSON document) and the exit status.
int ExecuteVerify(const TCliCommand& command);

} // namespace cadrimo
