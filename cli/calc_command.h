#pragma once

#include "cli/cli_options.h"

#include <string>

#include "calc/calc_error.h"
#include "calc/run/calculation_run.h"

namespace cadrimo {

// Runs the calculation `command` asks for, prints what its options say (text lines, the
// comparison, the files a dry run would write, one file's bytes or one JSON document) and
// gives the exit status.
int ExecuteCommand(const TCliCommand& command);

// The one run of `command`, its files written, compared or recorded as its options say; with -v,
// each band's target on standard error.
TRunOutcome CalculateFor(const TCliCommand& command, TWindowOperations& window);

// The error's line, and its cause's on a line of its own, on standard error.
void ReportCalcError(const TCalcError& e);

// "cadrimo-calc: <text>" on standard error, after what standard output holds so far.
void Note(const std::string& text);

// After each band without constants, a note for which crystals the project has them, so that
// a user need not try crystal after crystal.
void NoteCrystalRanges(const TCliCommand& command, const TRunOutcome& outcome);

// "cadrimo-calc: error: <text>" on standard error, after what standard output holds so far.
void ReportError(const std::string& text);

} // namespace cadrimo
