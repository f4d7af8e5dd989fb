#include "cli/cli_options.h"

#include "calc/project_table.h"
#include "calc/run/request_fields.h"
#include "calc/version.h"
#include "cli/help_formatter.h"
#include "cli/json_report.h"
#include "cli/one_line.h"
#include "cli/path_text.h"
#include "cli/terminal_wait.h"
#include "output/include_file_table.h"
#include "output/link_rules.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

namespace cadrimo {

// A text that is a number in full is settled as an index and never tried as a name: "3" is looked
// up as index 3, and a number no row has gives none. Empty text, "3x" or a number too large for
// int goes on to the exact comparison with the short names.
std::optional<int> ParseProject(const std::string& text) {
    int index = -1;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
    if (!text.empty() && ec == std::errc() && ptr == text.data() + text.size()) {
        if (FindProject(index) != nullptr) {
            return index;
        }
        return std::nullopt;
    }
    for (const TProjectInfo& row : ProjectTable()) {
        if (row.shortName == text) {
            return row.index;
        }
    }
    return std::nullopt;
}

// The order matters: --print also sets dryRun, so testing dryRun first would report it as
// --dry-run. --diff is reported as --check, which it implies.
std::string_view TCliOutput::NotWritingOption() const {
    if (check) {
        return "--check";
    }
    if (!printName.empty()) {
        return "--print";
    }
    return dryRun ? "--dry-run" : "";
}

// Without a "--" the search runs to the end of the arguments; an empty list gives false.
bool AsksForJson(const std::vector<std::string>& args) {
    const auto end = std::find(args.begin(), args.end(), "--");
    return std::find(args.begin(), end, "--json") != end;
}

std::vector<std::string> SplitEmptyValues(const std::vector<std::string>& args) {
    std::vector<std::string> split;
    bool options = true;
    for (const std::string& arg : args) {
        if (arg == "--") {
            options = false;
        }
        // "--name=" gives the empty text; CLI11 would take the next argument instead.
        if (options && arg.size() > 3 && arg.rfind("--", 0) == 0 && arg.back() == '=' &&
            arg.find('=') == arg.size() - 1) {
            // "--dir=" becomes "--dir" and "". "--dir=a=" stays whole, since its first '=' is not
            // its last character, and so does "--=", which has no name. From a bare "--" on,
            // nothing is split.
            split.push_back(arg.substr(0, arg.size() - 1));
            split.emplace_back();
        } else {
            split.push_back(arg);
        }
    }
    return split;
}

namespace {

CLI::Validator SecondsValidator() {
    return CLI::Validator(
        [](std::string& text) {
            return ParseSeconds(text) ? std::string() : "'" + text + "' is not a number of seconds";
        },
        "");
}

// The folder -C names, judged as the run will walk to it: one that is missing or no folder is a
// usage error in CLI11's own words; one the walk may not enter (a link another user may have
// planted, a folder the user may not search) is left to the run, which fails naming it
// ("DIR: File access denied") rather than calling it missing.
CLI::Validator FolderValidator() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (std::string quote = QuoteInFolderText(text); !quote.empty()) {
                return quote;
            }
            switch (CheckFolder(PathOfText(text))) {
            case TFolderCheck::Missing:
                return "Directory does not exist: " + text;
            case TFolderCheck::NotAFolder:
                return "Directory is actually a file: " + text;
            case TFolderCheck::Found:
            case TFolderCheck::Refused:
                break;
            }
            return {};
        },
        "DIR");
}

// What --help says of --project, with the table's index range and first short name.
std::string ProjectHelp() {
    const auto& table = ProjectTable();
    return "Project: an index 0 to " + std::to_string(table.size() - 1) +
           " or a short name such as \"" + std::string(table.front().shortName) + "\" (see --list)";
}

// A usage error: `message` (one line, without the program's name) on standard error, and with
// --json as a document on standard output too.
TCliCommand UsageError(TCliCommand command, const std::string& message, bool json) {
    // The command keeps what was parsed so far, but the Exit action makes the caller print the
    // texts and run nothing.
    command.action = TCliAction::Exit;
    command.exitStatus = kExitUsage;
    command.standardError = "cadrimo-calc: " + message + "\n";
    if (json) {
        command.standardOutput = UsageErrorDocument(message);
    }
    return command;
}

// The options whose values or counts are judged once the parser is done.
struct TParsedOptions {
    bool list = false;
    std::string dir;
    CLI::Option* print = nullptr;
    // The fields the project sets take the project's text unless they are given.
    std::vector<std::pair<const TRequestField*, CLI::Option*>> setByProject;
};

void AddVersionFlag(CLI::App& app, bool json) {
    app.set_version_flag("--version", [json] {
        // The document without its last line feed, which the parser adds.
        const std::string document = VersionDocument();
        return json ? document.substr(0, document.size() - 1)
                    : std::string("cadrimo-calc ") + kVersion;
    });
}

// What the run computes and where: --project, the request's fields, the folder, --wait, --list.
void AddRequestOptions(CLI::App& app, TCliCommand& command, TParsedOptions& parsed) {
    TCalcRequest& request = command.request;
    std::string& project = command.projectText;
    project = "0";
    app.add_option("--project", project, ProjectHelp())->capture_default_str();
    for (const TRequestField& field : kRequestFields) {
        CLI::Option* option = app.add_option("--" + std::string(field.option), request.*field.text,
                                             std::string(field.description));
        if (field.setByProject) {
            parsed.setByProject.emplace_back(&field, option);
        } else {
            option->capture_default_str();
        }
    }
    app.add_option("-C,--dir", parsed.dir, "Directory the include files are written to")
        ->check(FolderValidator());
    app.add_option_function<std::string>(
           "--wait", [&](const std::string& text) { command.waitSeconds = ParseSeconds(text); },
           "Seconds to wait while another run writes into the same directory (0: do not wait; "
           "default: as long as it takes at a terminal, 60 without one)")
        ->type_name("SECONDS")
        ->check(SecondsValidator());
    app.add_flag("--list", parsed.list, "List the projects, index and label, and exit");
}

// How the run writes and reports: --check, --diff, --dry-run, --print, --json, --quiet,
// --verbose.
void AddOutputOptions(CLI::App& app, TCliOutput& output, TParsedOptions& parsed) {
    auto* check = app.add_flag("--check", output.check,
                               "Write nothing; compare each file the run would write with the "
                               "folder's (exit 0 all current, 1 one differs or is missing, 3 "
                               "nothing compared)");
    auto* diff = app.add_flag("--diff", output.diff,
                              "With --check (implied): a unified diff of each file that is not "
                              "current, carriage returns shown as \\r");
    auto* dryRun = app.add_flag("--dry-run", output.dryRun,
                                "Write nothing; list the files the run would write");
    auto* print = app.add_option("--print", output.printName,
                                 "Write nothing; give this include file's bytes on standard "
                                 "output (notices and results go to standard error)")
                      ->check(CLI::IsMember(kIncludeFileNames));
    auto* jsonFlag = app.add_flag("--json", output.json,
                                  "One JSON document on standard output instead of the text lines");
    app.add_flag("-q,--quiet", output.quiet,
                 "Only what makes a run fail: errors, the files --check finds stale and, on "
                 "standard error, the notice a failed run ended on");
    app.add_flag("-v,--verbose", output.verbose,
                 "Each band's target on standard error: before its rounding to a whole count, "
                 "the count and the error that adds in ppm");
    check->excludes(dryRun)->excludes(print);
    diff->excludes(dryRun)->excludes(print);
    jsonFlag->excludes(print);
    parsed.print = print;
}

CLI::Validator LabelValidator() {
    return CLI::Validator(
        [](std::string& text) {
            return IsLabelName(text) ? std::string()
                                     : "'" + OneLine(text) + "' is not an assembler label";
        },
        "LABEL");
}

// --verify FIRMWARE.cod with its labels and band.
void AddVerifyOptions(CLI::App& app, TVerifyRequest& verify) {
    auto* firmware = app.add_option("--verify", verify.codText,
                                    "Write nothing; time FIRMWARE.cod's gate in gpsim against "
                                    "this run's formula (exit 0 exact, 1 it differs or the "
                                    "include files are not this run's)")
                         ->type_name("FIRMWARE.cod")
                         // Empty would read as no --verify at all: a plain run that checks nothing.
                         ->check(CLI::Validator(
                             [](const std::string& text) {
                                 return text.empty() ? std::string("a firmware's .cod is needed")
                                                     : std::string();
                             },
                             ""));
    app.add_option("--gate-open", verify.labels.open, "With --verify: the label the gate opens at")
        ->capture_default_str()
        ->check(LabelValidator());
    app.add_option("--gate-close", verify.labels.close,
                   "With --verify: the label the gate closes at")
        ->capture_default_str()
        ->check(LabelValidator());
    app.add_option("--band", verify.band, "With --verify: the band whose count the gate lasts")
        ->capture_default_str()
        ->check(CLI::Range(1, 2));
    for (const char* other : {"--check", "--diff", "--dry-run", "--print"}) {
        firmware->excludes(app.get_option(other));
    }
}

// Parses the arguments into what the options are bound to. Help, the version and a usage error
// end the command there: that command is returned.
std::optional<TCliCommand> ParseOrEnd(CLI::App& app, char* program,
                                      const std::vector<std::string>& given, TCliCommand& command,
                                      bool json) {
    std::vector<std::string> args{program};
    for (std::string& arg : SplitEmptyValues(given)) {
        args.push_back(std::move(arg));
    }
    std::vector<char*> cargs;
    cargs.reserve(args.size() + 1);
    for (std::string& arg : args) {
        cargs.push_back(arg.data());
    }
    cargs.push_back(nullptr);

    try {
        app.parse(static_cast<int>(args.size()), cargs.data());
    } catch (const CLI::ParseError& e) {
        std::ostringstream out;
        std::ostringstream err;
        if (app.exit(e, out, err) != 0) {
            // One line that names the problem and points to the help.
            return UsageError(std::move(command), OneLine(e.what()) + " (see --help)", json);
        }
        command.action = TCliAction::Exit;
        command.exitStatus = kExitSolved;
        command.standardOutput = out.str();
        command.standardError = err.str();
        return std::move(command);
    }
    return std::nullopt;
}

// The parsed command with its project, folder and what the options imply; an unknown project is
// a usage error.
TCliCommand WithProject(TCliCommand command, const TParsedOptions& parsed, bool json) {
    const std::optional<int> index = ParseProject(command.projectText);
    if (!index) {
        // Worded before the command moves: the order of a call's arguments is not fixed.
        const std::string message = "--project: unknown project '" + OneLine(command.projectText) +
                                    "' (see --list and --help)";
        return UsageError(std::move(command), message, json);
    }
    TCalcRequest& request = command.request;
    TCliOutput& output = command.output;
    request.projectIndex = *index;
    command.dir = PathOfText(parsed.dir);
    output.dryRun = output.dryRun || parsed.print->count() > 0;
    output.check = output.check || output.diff;
    for (const auto& [field, option] : parsed.setByProject) {
        if (option->count() == 0) {
            request.*field->text = std::string(PredividerTextFor(*index));
        }
    }
    return command;
}

} // namespace

TCliCommand ParseCommandLine(int argc, char** argv, char decimalSeparator) {
    TCliCommand command;
    command.request.decimalSeparator = decimalSeparator;
    const std::vector<std::string> given(argv + 1, argv + argc);
    const bool json = AsksForJson(given);

    CLI::App app{"Finds the timing-loop constants of an LED or LCD frequency-display firmware and "
                 "writes its include files.",
                 "cadrimo-calc"};
    app.formatter(std::make_shared<THelpFormatter>());
    AddVersionFlag(app, json);
    TParsedOptions parsed;
    AddRequestOptions(app, command, parsed);
    AddOutputOptions(app, command.output, parsed);
    AddVerifyOptions(app, command.verify);
    if (std::optional<TCliCommand> ended = ParseOrEnd(app, argv[0], given, command, json)) {
        return std::move(*ended);
    }
    if (parsed.list) {
        command.action = TCliAction::List;
        return command;
    }
    return WithProject(std::move(command), parsed, json);
}

} // namespace cadrimo
