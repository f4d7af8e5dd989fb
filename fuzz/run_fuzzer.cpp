// libFuzzer entry: every input is one Calculate with the field texts, project index and decimal
// separator that fuzz_input.h decodes from it, run into a scratch directory of this process and
// checked by run_checks.h. A violation prints the request and aborts, so that libFuzzer keeps
// the input. With CADRIMO_FUZZ_VERBOSE set in the environment every run is printed.

#include "fuzz/fuzz_input.h"
#include "fuzz/run_checks.h"
#include "reference/run_description.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path scratchDir;
bool verbose = false;

void RemoveScratchDir() {
    std::error_code ignored;
    fs::remove_all(scratchDir, ignored);
}

// Empties the scratch directory, so that every run starts from no include files at all.
void ClearScratchDir() {
    for (const fs::directory_entry& entry : fs::directory_iterator(scratchDir)) {
        fs::remove_all(entry.path());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
    pattern += "/cadrimo-fuzz-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        std::perror("cadrimo fuzz: cannot create the scratch directory");
        std::abort();
    }
    scratchDir = fs::absolute(name.data());
    std::atexit(RemoveScratchDir);
    verbose = std::getenv("CADRIMO_FUZZ_VERBOSE") != nullptr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cadrimo::fuzzing;
    using namespace cadrimo::reference;
    const cadrimo::TCalcRequest request = DecodeRequest(data, size);
    ClearScratchDir();
    const TRunCheck check = CheckCalculationRun(request, scratchDir);
    if (verbose) {
        std::fprintf(stderr, "=== request\n%s--- run\n%s", DescribeRequest(request).c_str(),
                     DescribeRecord(check.record).c_str());
    }
    if (!check.violations.empty()) {
        std::fprintf(stderr, "\n*** The calculation run breaks its rules for the request\n%s",
                     DescribeRequest(request).c_str());
        for (const std::string& violation : check.violations) {
            std::fprintf(stderr, "*** %s\n", violation.c_str());
        }
        std::fflush(stderr);
        RemoveScratchDir(); // abort() skips the atexit handler
        std::abort();
    }
    return 0;
}
