#include "cli/calc_command.h"

#include "calc/calc_error.h"
#include "calc/number_text.h"
#include "calc/project_table.h"
#include "calc/run/calculation_run.h"
#include "calc/run/request_fields.h"
#include "cli/console_window.h"
#include "cli/crystal_range_text.h"
#include "cli/file_diff.h"
#include "cli/json_report.h"
#include "cli/one_line.h"
#include "cli/reading_warnings.h"
#include "cli/target_lines.h"
#include "cli/terminal_wait.h"
#include "cli/verify_command.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <iostream>

namespace cadrimo {

namespace {

// The error as its line says it: after the file or folder it is about, or after the option of the
// field it comes from; what it quotes, a name or a value, stays on the line.
std::string ErrorLine(const TCalcError& e) {
    std::string text = OneLine(e.Text());
    if (!e.Path().empty()) {
        return OneLineName(e.Path()) + ": " + text;
    }
    if (const TRequestField* field = InputOf(e)) {
        return "--" + std::string(field->option) + ": " + text;
    }
    return text;
}

TFolderMode ModeOf(const TCliOutput& output) {
    if (output.check) {
        return TFolderMode::Check;
    }
    // --print reads nothing of the folder, so that it works where the user may not write.
    if (!output.printName.empty()) {
        return TFolderMode::Print;
    }
    return output.dryRun ? TFolderMode::DryRun : TFolderMode::Write;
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

// --check: a line for each file that is not current, its diff with --diff, and a hint where
// only the line endings differ (as git's text conversion leaves them).
void PrintStaleFiles(const TRunOutcome& outcome, const TCliOutput& output) {
    for (const TFileReport& file : outcome.files) {
        if (file.state == TFileState::Differs) {
            std::cout << file.name << ": differs\n";
            if (DiffersInLineEndingsOnly(file.folderBytes, file.bytes)) {
                Note(file.name + " differs in line endings only (CR LF expected; a .gitattributes "
                                 "line \"*.inc -text\" keeps them)");
            }
            if (output.diff) {
                std::cout << UnifiedDiff(file.path.string(), file.folderBytes, file.name + " (new)",
                                         file.bytes);
            }
        } else if (file.state == TFileState::Missing) {
            std::cout << file.name << ": missing\n";
            if (output.diff) {
                std::cout << UnifiedDiff({}, std::nullopt, file.name + " (new)", file.bytes);
            }
        }
    }
}

// --print NAME: the file's bytes and nothing else on standard output.
int PrintFile(const TRunOutcome& outcome, const std::string& name) {
    const auto file = std::find_if(outcome.files.begin(), outcome.files.end(),
                                   [&](const TFileReport& f) { return f.name == name; });
    if (file != outcome.files.end()) {
        std::cout << file->bytes;
        return ExitStatusOf(outcome);
    }
    if (outcome.endedOnInputNotice) {
        ReportError(name + ": not written: the run ended on an input notice");
    } else {
        ReportError(name + ": this run does not write it");
    }
    return kExitUnsolved;
}

std::vector<std::string> WrittenNames(const std::vector<TFileReport>& files) {
    std::vector<std::string> names;
    for (const TFileReport& file : files) {
        if (file.state == TFileState::Written) {
            names.push_back(file.name);
        }
    }
    return names;
}

// A run that fails on a later file has already replaced the earlier ones: they are named, so
// that a build does not take the folder for untouched.
void NoteWrittenBefore(const std::vector<std::string>& written) {
    if (written.empty()) {
        return;
    }
    std::string names;
    for (const std::string& name : written) {
        names += (names.empty() ? "" : ", ") + name;
    }
    Note("written before the error: " + names);
}

int ReportRun(const TCliCommand& command, const TRunOutcome& outcome) {
    const TCliOutput& output = command.output;
    if (output.check) {
        if (outcome.AllBandsSolved()) {
            PrintStaleFiles(outcome, output);
        }
        return CheckStatus(outcome);
    }
    if (!output.printName.empty()) {
        return PrintFile(outcome, output.printName);
    }
    if (output.dryRun && !output.quiet) {
        for (const TFileReport& file : outcome.files) {
            std::cout << "would write: " << file.name << '\n';
        }
    }
    return ExitStatusOf(outcome);
}

// -q: a run that an input notice ended, or a band without a solution, still says why on standard
// error, in the notice's own words. Each searched band shows one notice, in order.
void ExplainQuietFailure(const TRunOutcome& outcome, const TConsoleWindow& window) {
    const std::vector<std::string>& notices = window.Notices();
    std::cout.flush();
    if (outcome.endedOnInputNotice) {
        if (!notices.empty()) {
            std::cerr << notices.back() << '\n';
        }
        return;
    }
    for (std::size_t band = 0; band < outcome.bands.size() && band < notices.size(); ++band) {
        if (outcome.bands[band] == TBandResult::NotFound) {
            std::cerr << notices[band] << '\n';
        }
    }
}

int PrintTextReport(const TCliCommand& command) {
    const TCliOutput& output = command.output;
    TConsoleWindow window(output.printName.empty() ? std::cout : std::cerr,
                          WaitLimit(command.waitSeconds), output.quiet);
    PrintReadingWarnings(ReadingWarnings(command.request));
    int status = kExitError;
    try {
        const TRunOutcome outcome = CalculateFor(command, window);
        status = ReportRun(command, outcome);
        if (output.quiet) {
            ExplainQuietFailure(outcome, window);
        }
        NoteCrystalRanges(command, outcome);
    } catch (const TCalcError& e) {
        ReportCalcError(e);
        NoteWrittenBefore(window.Written());
    }
    // The completion notice says the files were created; a run that writes nothing says so.
    if (const std::string_view option = output.NotWritingOption();
        !option.empty() && !output.quiet) {
        Note("nothing written (" + std::string(option) + ")");
    }
    return status;
}

int PrintJsonReport(const TCliCommand& command) {
    TRecordingConsole console;
    console.waitLimit = WaitLimit(command.waitSeconds);
    TJsonRunEnd end;
    end.warnings = ReadingWarnings(command.request);
    PrintReadingWarnings(end.warnings);
    int status = kExitError;
    std::optional<TRunOutcome> outcome;
    try {
        outcome = CalculateFor(command, console);
        end.outcome = &*outcome;
        end.compared = command.output.check && outcome->AllBandsSolved();
        end.current = end.compared && AllCurrent(*outcome);
        status = command.output.check ? CheckStatus(*outcome) : ExitStatusOf(*outcome);
        NoteCrystalRanges(command, *outcome);
    } catch (const TCalcError& e) {
        end.errorText = e.Text();
        end.errorFile = e.Path();
        end.errorInput = InputOf(e);
        ReportCalcError(e);
        NoteWrittenBefore(WrittenNames(console.files));
    } catch (const std::exception& e) {
        end.errorText = e.what();
        ReportError(e.what());
    }
    std::cout << JsonReport(command, console, end);
    return status;
}

} // namespace

// Every output form goes through here.
TRunOutcome CalculateFor(const TCliCommand& command, TWindowOperations& window) {
    TRunOutcome outcome = RunCalculation(command.request, window, command.dir,
                                         TFolderLocking::WholeRun, ModeOf(command.output));
    if (command.output.verbose) {
        for (const std::string& line : TargetLines(outcome)) {
            Note(line);
        }
    }
    return outcome;
}

void NoteCrystalRanges(const TCliCommand& command, const TRunOutcome& outcome) {
    if (outcome.project == nullptr) {
        return;
    }
    for (std::size_t band = 0; band < outcome.bands.size(); ++band) {
        if (outcome.bands[band] == TBandResult::NotFound) {
            Note(CrystalRangeLine(*outcome.project, static_cast<int>(band) + 1,
                                  ConvertPredivider(command.request.predividerText)));
        }
    }
}

void Note(const std::string& text) {
    std::cout.flush();
    std::cerr << "cadrimo-calc: " << text << '\n';
}

// A refused link, say, is the cause's line.
void ReportCalcError(const TCalcError& e) {
    ReportError(ErrorLine(e));
    if (const std::optional<TErrorCause>& cause = e.Cause()) {
        Note(OneLineName(cause->name) + ": " + OneLine(cause->text));
    }
}

void ReportError(const std::string& text) {
    Note("error: " + text);
}

int ExecuteCommand(const TCliCommand& command) {
    if (command.verify.Asked()) {
        return ExecuteVerify(command);
    }
    return command.output.json ? PrintJsonReport(command) : PrintTextReport(command);
}

} // namespace cadrimo
