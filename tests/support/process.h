#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace cadrimo::test_support {

struct TProcessResult {
    int exitCode = -1; // -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// Runs `program` with `args` in `cwd` and waits for it. `env` entries are set (or, with an
// empty value, removed) on top of the test's own environment.
TProcessResult RunProcess(const std::filesystem::path& program,
                          const std::vector<std::string>& args, const std::filesystem::path& cwd,
                          const std::map<std::string, std::string>& env = {});

// `name` looked up in PATH; empty when it is not there.
std::filesystem::path FindInPath(const std::string& name);

} // namespace cadrimo::test_support
