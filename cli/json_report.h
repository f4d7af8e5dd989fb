#pragma once

#include "cli/cli_options.h"
#include "cli/recording_console.h"

#include <optional>
#include <string>

namespace cadrimo {

struct TRunOutcome;

// How a run ended, for the document.
struct TJsonRunEnd {
    const TRunOutcome* outcome = nullptr; // null when the run ended on an error
    std::string errorText;
    std::string errorFile;
    bool compared = false; // --check compared a complete set
    bool current = false;  // and every file in it has the folder's bytes
};

// The one JSON document of a --json run (see the manual page), ended by a line feed. Texts
// that are not valid UTF-8 have U+FFFD for each invalid byte and a sibling "<name>Bytes" with
// the original bytes in hex.
std::string JsonReport(const TCliCommand& command, const TRecordingConsole& console,
                       const TJsonRunEnd& end);

} // namespace cadrimo
