#pragma once

#include "calc/calc_request.h"
#include "calc/timing_set.h"
#include "calc/window_operations.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cadrimo::fuzzing {

enum class TWindowOp {
    BeginBusyCursor,
    EndBusyCursor,
    ClearTimingFields,
    ShowTimingFields,
    RefreshWindow,
    ShowNotice,
};

struct TWindowEvent {
    TWindowOp op;
    TTimingSet set{};    // ShowTimingFields
    bool withT4 = false; // ShowTimingFields
    std::string text;    // ShowNotice
};

// A window that only records what the run asks of it.
class TRecordingWindow final : public TWindowOperations {
public:
    void BeginBusyCursor() override;
    void EndBusyCursor() override;
    void ClearTimingFields() override;
    void ShowTimingFields(const TTimingSet& set, bool withT4) override;
    void RefreshWindow() override;
    void ShowNotice(const std::string& text) override;

    std::vector<TWindowEvent> events;
};

// What a run leaves behind.
struct TRunRecord {
    std::vector<TWindowEvent> events;
    std::optional<std::string> error;         // the text of the TCalcError that ended the run
    std::map<std::string, std::string> files; // the output directory afterwards: name -> bytes
};

// The run that the rules give for a request, worked out without the core's run, searches or
// writers, together with the target counts it reaches.
struct TExpectedRun {
    TRunRecord record;
    std::optional<std::uint32_t> target;  // first band, or the LCD target
    std::optional<std::uint32_t> targetU; // second band of the two-band projects
};

TExpectedRun PredictRun(const TCalcRequest& request);

// Every way in which `actual` breaks the rules of a run for `request`: the order of the window
// operations and the busy cursor, the notice and error texts, the ranges and formulas of the
// results shown, the names and formats of the files, and any difference from PredictRun.
// Empty when the run is as it should be.
std::vector<std::string> CheckRunRecord(const TCalcRequest& request, const TRunRecord& actual);

struct TRunCheck {
    TRunRecord record;
    std::vector<std::string> violations;
};

// Runs the calculation for `request` into `dir`, which must exist and be empty, and checks it
// with CheckRunRecord. Exceptions other than TCalcError, entries in `dir` that are not plain
// files and any change to the include files of the working directory count as violations too.
TRunCheck CheckCalculationRun(const TCalcRequest& request, const std::filesystem::path& dir);

// `bytes` as a C string literal.
std::string QuoteBytes(std::string_view bytes);
// The request's fields as C string literals, one per line.
std::string DescribeRequest(const TCalcRequest& request);
// The record one item per line: window operations, the error, then the files.
std::string DescribeRecord(const TRunRecord& record);

} // namespace cadrimo::fuzzing
