/*
 * Recomputes the constants in compare-only mode, then times the firmware's gate and turns both
 * findings into one exit status. Text and JSON runs take the same path: CalculateFor, CanVerify,
 * TimeGate, StatusOf. CanVerify must pass first, since TimeGate takes the project and the band's
 * solved set as given. The text run writes the gate line to standard output; the JSON run gathers
 * results and errors in a TJsonRunEnd and prints one document, also after a calculation or gate
 * error.
 */
#include "cli/verify_command.h"

#include "calc/number_text.h"
#include "calc/project_table.h"
#include "calc/run/request_fields.h"
#include "cli/calc_command.h"
#include "cli/console_window.h"
#include "cli/json_report.h"
#include "cli/one_line.h"
#include "cli/path_text.h"
#include "cli/terminal_wait.h"
#include "cli/verify_report.h"

#include <algorithm>
#include <iostream>

namespace cadrimo {

namespace {

// gpsim gets at most this long for both labels, whatever the cycle bound.
constexpr double kSimulationSeconds = 60;
// Added to twice the expected gate to bound the simulated cycles: a formula of 100000 gives a
// bound of 1200000.
constexpr std::uint64_t kSlackCycles = 1000000;

// The run compares the folder's files and writes none.
TCliCommand Comparing(TCliCommand command) {
    // Set on a copy, so the caller's command keeps its own flags.
    command.output.check = true;
    return command;
}

// The files of the run that are not the folder's, as "NAME differs" or "NAME missing".
std::vector<std::string> StaleFiles(const TRunOutcome& outcome) {
    std::vector<std::string> stale;
    for (const TFileReport& file : outcome.files) {
        if (file.state == TFileState::Differs) {
            stale.push_back(file.name + " differs");
        } else if (file.state != TFileState::Same) {
            stale.push_back(file.name + " is missing");
        }
    }
    return stale;
}

// Only tells the user: the gate is timed all the same, and StatusOf counts the stale files against
// the result.
void NoteStaleFiles(const std::vector<std::string>& stale) {
    if (stale.empty()) {
        return;
    }
    std::string list;
    for (const std::string& file : stale) {
        list += (list.empty() ? "" : ", ") + file;
    }
    Note("the firmware was built from other constants than this run's: " + list +
         " (see --check --diff)");
}

std::string FirmwareName(const TCliCommand& command) {
    return OneLineName(command.verify.codText);
}

// The error's line as the text report gives it.
std::string GateErrorLine(const TCliCommand& command, const TGateError& e) {
    // Only an error about the firmware gets the file's name in front.
    return e.AboutFirmware() ? FirmwareName(command) + ": " + e.what() : e.what();
}

// What the run needs before its gate is timed: a solved run with the band asked for.
bool CanVerify(const TCliCommand& command, const TRunOutcome& outcome) {
    // Tested before the band, so that the project is read only for a solved run.
    if (!outcome.AllBandsSolved()) {
        NoteCrystalRanges(command, outcome);
        Note("nothing verified: the run found no constants");
        return false;
    }
    if (command.verify.band == 2 && !outcome.project->IsTwoBand()) {
        ReportError("--band 2: " + std::string(outcome.project->shortName) +
                    " has one band (see --list)");
        return false;
    }
    return true;
}

// Fills the check from the run; `band` counts from 1 while solvedSets counts from 0. The formula
// is set before the measurement because it also sizes the cycle bound.
TGateCheck TimeGate(const TCliCommand& command, const TRunOutcome& outcome) {
    const TVerifyRequest& verify = command.verify;
    TGateCheck check;
    check.labels = verify.labels;
    check.band = verify.band;
    check.set = outcome.solvedSets.at(static_cast<std::size_t>(verify.band - 1));
    check.withT4 = outcome.project->family == TProjectFamily::Lcd;
    check.formula = FormulaCount(outcome, verify.band);
    check.ifMHz = ReadNumberField(command.request.ifText);
    check.cycles = MeasureGate(PathOfText(verify.codText), verify.labels,
                               2 * check.formula + kSlackCycles, kSimulationSeconds);
    return check;
}

int StatusOf(const TGateCheck& check, bool current) {
    // Success needs both: an exact gate with stale files still gives kExitUnsolved, as does a gate
    // one cycle off with current files.
    return check.Difference() == 0 && current ? kExitSolved : kExitUnsolved;
}

int VerifyText(const TCliCommand& command) {
    TConsoleWindow window(std::cerr, WaitLimit(command.waitSeconds), command.output.quiet);
    try {
        const TRunOutcome outcome = CalculateFor(command, window);
        if (!command.output.quiet) {
            // The completion notice says the files were created; this run compared them.
            Note("nothing written (--verify)");
        }
        if (!CanVerify(command, outcome)) {
            // CanVerify refuses a solved run only for its band, which is a usage error; otherwise
            // constants were not found.
            return outcome.AllBandsSolved() ? kExitUsage : kExitIncomplete;
        }
        const std::vector<std::string> stale = StaleFiles(outcome);
        NoteStaleFiles(stale);
        const TGateCheck check = TimeGate(command, outcome);
        std::cout << GateLine(check) << '\n';
        return StatusOf(check, stale.empty());
    } catch (const TCalcError& e) {
        ReportCalcError(e);
    } catch (const TGateError& e) {
        ReportError(GateErrorLine(command, e));
    }
    return kExitError;
}

int PrintDocument(const TCliCommand& command, const TRecordingConsole& console,
                  const TJsonRunEnd& end, int status) {
    std::cout << JsonReport(command, console, end);
    return status;
}

int VerifyJson(const TCliCommand& command) {
    TRecordingConsole console;
    console.waitLimit = WaitLimit(command.waitSeconds);
    TJsonRunEnd end;
    // Declared outside the try because `end` keeps a pointer to its value, which must still be
    // valid when the document is printed after a gate error.
    std::optional<TRunOutcome> outcome;
    // Stands unless the gate is measured; both handlers leave it.
    int status = kExitError;
    try {
        outcome = CalculateFor(command, console);
        end.outcome = &*outcome;
        // Set before CanVerify and the gate, so the document keeps the comparison even when the
        // band is refused or the measurement fails. A run with an unsolved band counts as neither
        // compared nor current.
        end.compared = outcome->AllBandsSolved();
        end.current = end.compared && StaleFiles(*outcome).empty();
        if (!CanVerify(command, *outcome)) {
            return PrintDocument(command, console, end,
                                 outcome->AllBandsSolved() ? kExitUsage : kExitIncomplete);
        }
        const TGateCheck check = TimeGate(command, *outcome);
        end.verify = VerifyObject(check.labels, check.band, &check, {});
        status = StatusOf(check, end.current);
    } catch (const TCalcError& e) {
        end.errorText = e.Text();
        end.errorFile = e.Path();
        end.errorInput = InputOf(e);
        ReportCalcError(e);
    } catch (const TGateError& e) {
        // The null check makes VerifyObject write the error in place of the figures.
        end.verify = VerifyObject(command.verify.labels, command.verify.band, nullptr,
                                  GateErrorLine(command, e));
        ReportError(GateErrorLine(command, e));
    }
    return PrintDocument(command, console, end, status);
}

} // namespace

int ExecuteVerify(const TCliCommand& given) {
    const TCliCommand command = Comparing(given);
    return command.output.json ? VerifyJson(command) : VerifyText(command);
}

} // namespace cadrimo
