#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace cadrimo {

// How a program run as a child ended.
enum class TChildEnd { Exited, NotFound, TimedOut };

struct TChildResult {
    TChildEnd end = TChildEnd::Exited;
    int status = 0;     // the exit status, for Exited
    std::string output; // standard output and standard error as one stream
};

// Runs `argv` (argv[0] searched on PATH, no shell) in `folder`, standard input from the null
// device, and ends it after `seconds` of wall-clock time.
TChildResult RunChild(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                      double seconds);

// A new folder only this user may enter, under the system's temporary folder.
std::filesystem::path MakePrivateFolder();

} // namespace cadrimo
