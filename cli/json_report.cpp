/*
 * Builds the JSON documents of the program, for a run, the project list, the version and a usage
 * error. Each starts in NewDocument and leaves through Finished, while the helpers between them
 * mostly build one member apiece. Members print in the order they are assigned, so moving a
 * statement changes the output. A null outcome stands for a run that ended on an error, and the
 * helpers that depend on it branch on that.
 */
#include "cli/json_report.h"

#include "calc/crystal_range.h"
#include "calc/project_table.h"
#include "calc/run/calculation_run.h"
#include "calc/run/request_fields.h"
#include "calc/target_figures.h"
#include "calc/version.h"
#include "cli/file_diff.h"
#include "output/include_file_table.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace cadrimo {

namespace {

// Keys in the order the manual page lists them.
using json = nlohmann::ordered_json;

// Raised whenever a document changes in a way a reader must know of: a member removed or
// renamed, or a value given another meaning.
constexpr int kSchemaVersion = 1;

// What every document begins with.
json NewDocument() {
    return json{{"schemaVersion", kSchemaVersion}, {"version", kVersion}};
}

std::string Finished(const json& document) {
    // The replace handler is needed because PutText stores texts with their bytes unchanged; the
    // default one would throw on the first invalid byte. The false leaves valid non-ASCII
    // characters unescaped.
    return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool IsValidUtf8(const std::string& text) {
    try {
        // Writing the text out is the test itself: with its default handler dump throws type_error
        // on invalid UTF-8, and the result is dropped.
        static_cast<void>(json(text).dump());
        return true;
    } catch (const json::type_error&) {
        return false;
    }
}

std::string HexBytes(const std::string& text) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : text) {
        // A plain char may be negative and would then give a negative index. As unsigned, 0xE9
        // gives 'e' from its high half and '9' from its low.
        const auto byte = static_cast<unsigned char>(c);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    return hex;
}

// object[key] = text, with key + "Bytes" beside it where the text is not valid UTF-8.
void PutText(json& object, const std::string& key, const std::string& text) {
    // The raw bytes go in here, and Finished replaces the invalid ones when it writes. A lone byte
    // E9 thus prints as U+FFFD, with "e9" in the sibling.
    object[key] = text;
    if (!IsValidUtf8(text)) {
        object[key + "Bytes"] = HexBytes(text);
    }
}

json Inputs(const TCliCommand& command) {
    const TCalcRequest& r = command.request;
    json inputs = json::object();
    PutText(inputs, "project", command.projectText);
    for (const TRequestField& field : kRequestFields) {
        // `field.text` points to a member of the request, so kRequestFields alone settles which
        // inputs appear here, under which key and in what order.
        PutText(inputs, std::string(field.jsonKey), r.*field.text);
    }
    PutText(inputs, "dir", command.dir.string());
    return inputs;
}

json Project(int index) {
    json project{{"index", index}};
    // An index that FindProject does not know is still reported, only without a label.
    if (const TProjectInfo* row = FindProject(index)) {
        PutText(project, "label", std::string(row->label));
    }
    return project;
}

json Timing(const TRecordingConsole::TShownResult& shown) {
    json band{{"found", true},
              {"T1", int{shown.set.T1}},
              {"T2", int{shown.set.T2}},
              {"T3", int{shown.set.T3}}};
    // T4 goes in between T3 and Z, and is left out, not null, where the result was shown without
    // it.
    if (shown.withT4) {
        band["T4"] = int{shown.set.T4};
    }
    band["Z"] = int{shown.set.Z};
    return band;
}

// A band's target before and after its rounding, the figures fixed to their decimals so that
// every platform prints the same.
json Target(const TBandTarget& target) {
    json figures{{"exact", ExactFigure(target)}, {"count", target.count}};
    if (const std::optional<std::int64_t> milli = ErrorMilliPpm(target)) {
        // From thousandths of a ppm to ppm: -1234 gives -1.234. Where there is no figure the
        // member stays, as null.
        figures["errorPpm"] = static_cast<double>(*milli) / 1000;
    } else {
        figures["errorPpm"] = nullptr;
    }
    return figures;
}

// The bands searched, each with its target; after an error, the results shown before it.
json Bands(const TRecordingConsole& console, const TRunOutcome* outcome) {
    json bands = json::array();
    // The next result not yet used. It moves apart from `band` because an unsolved band uses up no
    // result: if the first band is unsolved and the second solved, the second takes results[0].
    std::size_t next = 0;
    // Without an outcome it is not known which bands were searched, so only the results shown are
    // listed, without targets.
    if (outcome == nullptr) {
        for (const auto& shown : console.results) {
            bands.push_back(Timing(shown));
        }
        return bands;
    }
    for (std::size_t band = 0; band < outcome->bands.size(); ++band) {
        json item = json{{"found", false}};
        if (outcome->bands[band] == TBandResult::Solved && next < console.results.size()) {
            item = Timing(console.results[next++]);
        }
        // Comes after the timing, whose assignment replaces the whole item and would drop a target
        // set earlier. A band beyond the end of `targets` gets none.
        if (band < outcome->targets.size()) {
            item["target"] = Target(outcome->targets[band]);
        }
        bands.push_back(std::move(item));
    }
    return bands;
}

const char* OutcomeName(const TJsonRunEnd& end) {
    if (end.outcome == nullptr) {
        return "error";
    }
    // Asked before the bands, so that a run ended by an input notice is not reported as solved or
    // not found.
    if (end.outcome->endedOnInputNotice) {
        return "inputNotice";
    }
    return end.outcome->AllBandsSolved() ? "solved" : "notFound";
}

const char* StateName(TFileState state) {
    switch (state) {
    case TFileState::Written:
        return "written";
    case TFileState::Same:
        return "same";
    case TFileState::Differs:
        return "differs";
    case TFileState::Missing:
        return "missing";
    case TFileState::Failed:
        return "failed";
    case TFileState::WouldWrite:
        // Leaves the switch for the return at the end. There is no default, so a compiler can warn
        // when a new state is not handled here.
        break;
    }
    return "wouldWrite";
}

json Files(const TRecordingConsole& console, const TCliCommand& command, const TJsonRunEnd& end) {
    json files = json::array();
    if (command.output.check && !end.compared) {
        return files; // no complete set, nothing compared
    }
    for (const TFileReport& report : console.files) {
        json file{{"name", report.name}};
        PutText(file, "path", report.path.string());
        file["state"] = StateName(report.state);
        // The contents are given only for a file that would be written; for a failed one the error
        // takes their place.
        if (report.state == TFileState::WouldWrite) {
            PutText(file, "contents", report.bytes);
        } else if (report.state == TFileState::Failed) {
            PutText(file, "error", report.error);
        }
        if (command.output.diff && report.state == TFileState::Differs) {
            PutText(file, "diff",
                    UnifiedDiff(report.path.string(), report.folderBytes, report.name + " (new)",
                                report.bytes));
        } else if (command.output.diff && report.state == TFileState::Missing) {
            // nullopt, not an empty text, tells UnifiedDiff that there is no old file: it then
            // writes /dev/null and leaves the empty label unused. Even an empty new file so gets
            // its two heading lines.
            PutText(file, "diff",
                    UnifiedDiff({}, std::nullopt, report.name + " (new)", report.bytes));
        }
        files.push_back(std::move(file));
    }
    return files;
}

const char* ModeName(const TCliOutput& output) {
    // Check wins where both flags are set.
    return output.check ? "check" : output.dryRun ? "dryRun" : "write";
}

json Notices(const TRecordingConsole& console, const TRunOutcome* outcome) {
    json notices = json::array();
    for (const std::string& text : console.notices) {
        json notice = json::object();
        PutText(notice, "text", text);
        notices.push_back(std::move(notice));
    }
    // The input notice a run ended on is its last, and names the field it is about.
    if (outcome != nullptr && outcome->noticeInput != nullptr && !notices.empty()) {
        // back() needs at least one notice, hence the test for empty above.
        notices.back()["input"] = outcome->noticeInput->jsonKey;
    }
    return notices;
}

json Warnings(const std::vector<TReadingWarning>& warnings) {
    json list = json::array();
    for (const TReadingWarning& warning : warnings) {
        // The field is used without a test, so a warning must have one, unlike errorInput, which
        // may be null.
        json item{{"input", warning.field->jsonKey}};
        PutText(item, "text", warning.text);
        list.push_back(std::move(item));
    }
    return list;
}

json Error(const TJsonRunEnd& end) {
    if (end.outcome != nullptr) {
        // Becomes a JSON null, so "error" is present after a run without an error too.
        return nullptr;
    }
    json error = json::object();
    PutText(error, "text", end.errorText);
    if (end.errorFile.empty()) {
        // File and input are set to null rather than left out, so a reader finds both keys in the
        // error of a run.
        error["file"] = nullptr;
    } else {
        PutText(error, "file", end.errorFile);
    }
    if (end.errorInput != nullptr) {
        error["input"] = end.errorInput->jsonKey;
    } else {
        error["input"] = nullptr;
    }
    return error;
}

bool AnyWritten(const TRecordingConsole& console) {
    // Only files really written count: a run that finds them all unchanged reports false.
    return std::any_of(console.files.begin(), console.files.end(),
                       [](const TFileReport& f) { return f.state == TFileState::Written; });
}

} // namespace

std::string JsonReport(const TCliCommand& command, const TRecordingConsole& console,
                       const TJsonRunEnd& end) {
    json document = NewDocument();
    document["project"] = Project(command.request.projectIndex);
    document["inputs"] = Inputs(command);
    document["mode"] = ModeName(command.output);
    document["written"] = AnyWritten(console);
    document["outcome"] = OutcomeName(end);
    document["bands"] = Bands(console, end.outcome);
    document["notices"] = Notices(console, end.outcome);
    document["warnings"] = Warnings(end.warnings);
    document["error"] = Error(end);
    document["files"] = Files(console, command, end);
    // Present only in check mode, as "verify" below is only where there is a result for it; a
    // reader has to expect both to be missing.
    if (command.output.check) {
        document["check"] = json{{"compared", end.compared}, {"current", end.current}};
    }
    if (end.verify) {
        // This value is a plain nlohmann::json, which sorts its keys, so its members come out in
        // alphabetical order, unlike the rest of the document.
        document["verify"] = *end.verify;
    }
    return Finished(document);
}

namespace {

json CrystalRangeJson(const TCrystalRange& range) {
    json item = json::object();
    // Both branches are wrapped in json because the conditional needs one common type. 7'223'750
    // Hz gives 7.22375; a band without a range gives null at both ends.
    item["fromMHz"] = range.found ? json(range.fromHz / 1e6) : json(nullptr);
    item["toMHz"] = range.found ? json(range.toHz / 1e6) : json(nullptr);
    // Left out, not null, where the range has no gaps to report.
    if (range.gapsAboveHz) {
        item["gapsAboveMHz"] = *range.gapsAboveHz / 1e6;
    }
    return item;
}

// Each band's crystals at ratio 1 with the project's own predivider (1 where it sets the
// target), and for such a project those of each N in turn.
void PutCrystalRanges(json& project, const TProjectInfo& row) {
    json bands = json::array();
    for (int band = 1; band <= (row.IsTwoBand() ? 2 : 1); ++band) {
        json item{{"band", band}};
        // Merges the range's members into the item behind "band", so each entry stays one flat
        // object.
        item.update(CrystalRangeJson(CrystalRange(row, band, 1)));
        bands.push_back(std::move(item));
    }
    project["crystalRanges"] = std::move(bands);
    // For the other projects N does not change the range, so the list by predivider is left out.
    if (!row.kFromPredivider) {
        return;
    }
    json byN = json::array();
    for (const TPredividerRange& entry : CrystalRangesByPredivider(row)) {
        json item{{"predivider", entry.N}};
        item.update(CrystalRangeJson(entry.range));
        byN.push_back(std::move(item));
    }
    project["crystalRangesByPredivider"] = std::move(byN);
}

} // namespace

std::string ProjectListDocument() {
    json projects = json::array();
    for (const TProjectInfo& row : ProjectTable()) {
        json project{{"index", row.index}, {"shortName", row.shortName}};
        PutText(project, "label", std::string(row.label));
        project["family"] = row.family == TProjectFamily::Lcd ? "lcd" : "led";
        project["predivider"] = row.predividerText;
        project["files"] = IncludeFileNamesOf(row);
        PutCrystalRanges(project, row);
        projects.push_back(std::move(project));
    }
    json document = NewDocument();
    document["projects"] = std::move(projects);
    return Finished(document);
}

std::string VersionDocument() {
    json document = NewDocument();
    document["program"] = "cadrimo-calc";
    return Finished(document);
}

std::string UsageErrorDocument(const std::string& text) {
    json document = NewDocument();
    // OutcomeName does not give this value, so a reader can tell this document from a run's. Its
    // error holds the text alone, with no file or input.
    document["outcome"] = "usageError";
    json error = json::object();
    PutText(error, "text", text);
    document["error"] = std::move(error);
    return Finished(document);
}

} // namespace cadrimo
