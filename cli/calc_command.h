#pragma once

#include "cli/cli_options.h"

#include <string>

namespace cadrimo {

// Runs the calculation `command` asks for, prints what its options say (text lines, the
// comparison, the files a dry run would write, one file's bytes or one JSON document) and
// gives the exit status.
int ExecuteCommand(const TCliCommand& command);

// "cadrimo-calc: error: <text>" on standard error, after what standard output holds so far.
void ReportError(const std::string& text);

} // namespace cadrimo
