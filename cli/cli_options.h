#pragma once

#include "calc/run/calc_request.h"
#include "cli/gpsim_gate.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cadrimo {

inline constexpr int kExitSolved = 0;
inline constexpr int kExitUnsolved = 1;
inline constexpr int kExitError = 2;
inline constexpr int kExitIncomplete = 3; // --check: nothing compared
inline constexpr int kExitUsage = 64;     // EX_USAGE

// What a run does with its include files and how it reports.
struct TCliOutput {
    bool check = false;    // compare with the folder's files instead of writing
    bool diff = false;     // with check: a unified diff of each file that is not current
    bool dryRun = false;   // write nothing, list what would be written
    std::string printName; // with dryRun: the one file whose bytes go to standard output
    bool json = false;     // one JSON document instead of the text lines
    bool quiet = false;    // only what makes a run fail: errors, stale files, the failing notice
    bool verbose = false;  // each band's target and its rounding on standard error

    // The option that keeps the run from writing ("--check"), empty for a writing run.
    std::string_view NotWritingOption() const;
};

// --verify: the firmware whose gate is timed in gpsim against the run's formula.
struct TVerifyRequest {
    std::string codText; // the .cod as given; empty: no --verify
    TGateLabels labels;
    int band = 1;

    bool Asked() const { return !codText.empty(); }
};

// What the command line asks for.
enum class TCliAction {
    Run,  // one calculation
    List, // the project list
    Exit, // help, version or a usage error: print the texts, exit with exitStatus
};

// What the command line says, parsed; nothing has been printed yet.
struct TCliCommand {
    TCliAction action = TCliAction::Run;
    // For Exit: the status and what goes to standard output and standard error.
    int exitStatus = kExitSolved;
    std::string standardOutput;
    std::string standardError;
    // --project as given.
    std::string projectText;
    TCalcRequest request;
    std::filesystem::path dir;
    TCliOutput output;
    TVerifyRequest verify;
    // How long to wait for a folder another run holds; none: as long as it takes.
    std::optional<double> waitSeconds;
};

// The project index named by `text`: an index of the project table or a row's short name.
std::optional<int> ParseProject(const std::string& text);

// Whether the arguments ask for JSON (--json before a "--"), seen before they are parsed, so
// that a usage error and the version are answered as a document too.
bool AsksForJson(const std::vector<std::string>& args);

// The arguments with each "--name=" (an empty value) turned into "--name" and an empty
// argument, which the option parser takes as given; everything else stays as it is.
std::vector<std::string> SplitEmptyValues(const std::vector<std::string>& args);

TCliCommand ParseCommandLine(int argc, char** argv, char decimalSeparator);

} // namespace cadrimo
