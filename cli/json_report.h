#pragma once

#include "cli/cli_options.h"
#include "cli/reading_warnings.h"
#include "cli/recording_console.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace cadrimo {

struct TRunOutcome;

struct TRequestField;

// How a run ended, for the document.
struct TJsonRunEnd {
    const TRunOutcome* outcome = nullptr; // null when the run ended on an error
    std::string errorText;
    std::string errorFile;
    const TRequestField* errorInput = nullptr; // the field the error comes from, if one
    bool compared = false;                     // --check compared a complete set
    bool current = false;                      // and every file in it has the folder's bytes
    std::optional<nlohmann::json> verify;      // --verify: the gate against the formula
    std::vector<TReadingWarning> warnings;     // the number fields that read otherwise
};

// The documents of cadrimo-calc --json (see the manual page and docs/cadrimo-calc.schema.json),
// each ended by a line feed and each with its "schemaVersion". Texts that are not valid UTF-8
// have U+FFFD for each invalid byte and a sibling "<name>Bytes" with the original bytes in hex.

// The document of one run.
std::string JsonReport(const TCliCommand& command, const TRecordingConsole& console,
                       const TJsonRunEnd& end);
// --list: the projects.
std::string ProjectListDocument();
// --version.
std::string VersionDocument();
// A usage error: `text` is the message, without the program's name.
std::string UsageErrorDocument(const std::string& text);

} // namespace cadrimo
