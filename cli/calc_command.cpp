#include "cli/calc_command.h"

#include "calc/calc_error.h"
#include "calc/run/calculation_run.h"
#include "cli/console_window.h"
#include "cli/json_report.h"
#include "cli/one_line.h"

#include <algorithm>
#include <exception>
#include <iostream>

namespace cadrimo {

namespace {

// The error as its line says it; what it quotes, a name or a value, stays on the line.
std::string ErrorLine(const TCalcError& e) {
    const std::string text = OneLine(e.Text());
    return e.Path().empty() ? text : OneLineName(e.Path()) + ": " + text;
}

TFolderMode ModeOf(const TCliOutput& output) {
    if (output.check) {
        return TFolderMode::Check;
    }
    return output.dryRun ? TFolderMode::DryRun : TFolderMode::Write;
}

// The one run of the command, written, compared or recorded as its options say; every output
// form goes through here.
TRunOutcome CalculateFor(const TCliCommand& command, TWindowOperations& window) {
    return RunCalculation(command.request, window, command.dir, TFolderLocking::WholeRun,
                          ModeOf(command.output));
}

int ExitStatusOf(const TRunOutcome& outcome) {
    return outcome.AllBandsSolved() ? kExitSolved : kExitUnsolved;
}

// --check: every file compared has the folder's bytes.
bool AllCurrent(const TRunOutcome& outcome) {
    return std::all_of(outcome.files.begin(), outcome.files.end(),
                       [](const TFileReport& f) { return f.state == TFileState::Same; });
}

// --check: 3 without a complete set, 1 when a file is stale, 0 when all are current.
int CheckStatus(const TRunOutcome& outcome) {
    if (!outcome.AllBandsSolved()) {
        return kExitIncomplete;
    }
    return AllCurrent(outcome) ? kExitSolved : kExitUnsolved;
}

void PrintStaleFiles(const TRunOutcome& outcome) {
    for (const TFileReport& file : outcome.files) {
        if (file.state == TFileState::Differs) {
            std::cout << file.name << ": differs\n";
        } else if (file.state == TFileState::Missing) {
            std::cout << file.name << ": missing\n";
        }
    }
}

// --print NAME: the file's bytes and nothing else on standard output.
int PrintFile(const TRunOutcome& outcome, const std::string& name) {
    const auto file = std::find_if(outcome.files.begin(), outcome.files.end(),
                                   [&](const TFileReport& f) { return f.name == name; });
    if (file == outcome.files.end()) {
        ReportError(name + ": this run does not write it");
        return kExitUnsolved;
    }
    std::cout << file->bytes;
    return ExitStatusOf(outcome);
}

int PrintTextReport(const TCliCommand& command) {
    const TCliOutput& output = command.output;
    const bool printing = !output.printName.empty();
    TConsoleWindow window(printing ? std::cerr : std::cout, command.waitSeconds);
    try {
        const TRunOutcome outcome = CalculateFor(command, window);
        if (output.check) {
            if (outcome.AllBandsSolved()) {
                PrintStaleFiles(outcome);
            }
            return CheckStatus(outcome);
        }
        if (printing) {
            return PrintFile(outcome, output.printName);
        }
        if (output.dryRun) {
            for (const TFileReport& file : outcome.files) {
                std::cout << "would write: " << file.name << '\n';
            }
        }
        return ExitStatusOf(outcome);
    } catch (const TCalcError& e) {
        ReportError(ErrorLine(e));
        return kExitError;
    }
}

int PrintJsonReport(const TCliCommand& command) {
    TRecordingConsole console;
    console.waitLimit = command.waitSeconds;
    TJsonRunEnd end;
    int status = kExitError;
    std::optional<TRunOutcome> outcome;
    try {
        outcome = CalculateFor(command, console);
        end.outcome = &*outcome;
        end.compared = command.output.check && outcome->AllBandsSolved();
        end.current = end.compared && AllCurrent(*outcome);
        status = command.output.check ? CheckStatus(*outcome) : ExitStatusOf(*outcome);
    } catch (const TCalcError& e) {
        end.errorText = e.Text();
        end.errorFile = e.Path();
        ReportError(ErrorLine(e));
    } catch (const std::exception& e) {
        end.errorText = e.what();
        ReportError(e.what());
    }
    std::cout << JsonReport(command, console, end);
    return status;
}

} // namespace

void ReportError(const std::string& text) {
    std::cout.flush();
    std::cerr << "cadrimo-calc: error: " << text << '\n';
}

int ExecuteCommand(const TCliCommand& command) {
    return command.output.json ? PrintJsonReport(command) : PrintTextReport(command);
}

} // namespace cadrimo
