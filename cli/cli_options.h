#pragma once

#include "calc/run/calc_request.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cadrimo {

inline constexpr int kExitSolved = 0;
inline constexpr int kExitUnsolved = 1;
inline constexpr int kExitError = 2;
inline constexpr int kExitUsage = 64; // EX_USAGE

// What the command line asks for: a run, or an early exit (help, version, list, usage error)
// whose output has been written already.
struct TCliCommand {
    std::optional<int> exitNow;
    TCalcRequest request;
    std::filesystem::path dir;
    // How long to wait for a folder another run holds; none: as long as it takes.
    std::optional<double> waitSeconds;
};

// The project index named by `text`: an index 0 to 10 or a row's short name.
std::optional<int> ParseProject(const std::string& text);

// The arguments with each "--name=" (an empty value) turned into "--name" and an empty
// argument, which the option parser takes as given; everything else stays as it is.
std::vector<std::string> SplitEmptyValues(const std::vector<std::string>& args);

TCliCommand ParseCommandLine(int argc, char** argv, char decimalSeparator);

} // namespace cadrimo
