#include "calc/run/calculation_run.h"

#include "calc/calc_error.h"
#include "calc/count_rounding.h"
#include "calc/extended_product.h"
#include "calc/notices.h"
#include "calc/number_text.h"
#include "calc/project_table.h"
#include "calc/timing_search.h"
#include "output/include_file_table.h"
#include "output/include_folder.h"

#include <algorithm>
#include <cmath>

namespace cadrimo {

bool TRunOutcome::AllBandsSolved() const {
    return !endedOnInputNotice && !bands.empty() &&
           std::all_of(bands.begin(), bands.end(),
                       [](TBandResult band) { return band == TBandResult::Solved; });
}

namespace {

// Restores the cursor however the run ends.
class BusyCursorScope {
public:
    explicit BusyCursorScope(TWindowOperations& window) : window_(window) {
        window_.BeginBusyCursor();
    }
    ~BusyCursorScope() { window_.EndBusyCursor(); }
    BusyCursorScope(const BusyCursorScope&) = delete;
    BusyCursorScope& operator=(const BusyCursorScope&) = delete;

private:
    TWindowOperations& window_;
};

// expected / observed, or 1 when nothing was observed.
double CorrectionRatio(double expected, double observed) {
    if (observed == 0) {
        return 1;
    }
    const double ratio = expected / observed;
    if (std::isinf(ratio)) {
        throw TCalcError(kFloatingPointOverflow);
    }
    return ratio;
}

// What `step` works out from the request's `field`; an error it raises comes from that field.
template <class TStep> auto FromInput(std::string TCalcRequest::*field, TStep step) {
    try {
        return step();
    } catch (TCalcError& error) {
        error.SetInput(FieldIndex(field));
        throw;
    }
}

TBandTarget Target(std::int32_t multiplier, double xtal, double ratio) {
    const TExtended exact = ExactTarget(multiplier, xtal, ratio);
    return {.exact = exact, .count = RoundToCount(exact)};
}

// The inputs a run has read and checked, in the units its targets take.
struct TInputs {
    double xtal;    // crystal frequency, MHz
    double ratio;   // first-band correction: expected / observed reading, 1 when none observed
    double ratioU;  // the same for the second band; not range-checked
    std::int32_t N; // predivider ratio
};

// One run's state between its steps: where its files go and what it has come to.
class TRunState {
public:
    TRunState(TWindowOperations& window, const std::filesystem::path& dir, TFolderLocking locking,
              TFolderMode mode)
        : window_(window), locking_(locking),
          folder_(
              dir, [this](const TFileReport& report) { Reported(report); }, mode,
              [this](const std::filesystem::path& folder, TFolderLockAttempt& lock) {
                  return window_.WaitForFolder(folder, lock);
              },
              [this](const std::filesystem::path& file) { window_.WaitingForHeldFile(file); },
              [this](std::chrono::milliseconds pause) { window_.PauseForHeldFile(pause); }) {}

    TWindowOperations& Window() { return window_; }
    TIncludeFolder& Folder() { return folder_; }
    TRunOutcome& Outcome() { return outcome_; }

    void Notice(const std::string& text) {
        if (locking_ == TFolderLocking::BetweenNotices) {
            folder_.ReleaseLock(); // a notice may wait for the user for as long as it likes
        }
        window_.ShowNotice(text);
    }
    void InputNotice(const std::string& text, std::string TCalcRequest::*field) {
        outcome_.endedOnInputNotice = true;
        outcome_.noticeInput = FieldAt(FieldIndex(field));
        Notice(text);
    }
    // A notice about the inputs together, such as the project chosen or two readings' ratio.
    void InputNotice(const std::string& text) {
        outcome_.endedOnInputNotice = true;
        Notice(text);
    }
    // A band's target, before its search.
    std::uint32_t Searching(const TBandTarget& target) {
        outcome_.targets.push_back(target);
        return target.count;
    }
    void Band(TBandResult result) { outcome_.bands.push_back(result); }
    void Solved(const TTimingSet& set) {
        outcome_.solvedSets.push_back(set);
        Band(TBandResult::Solved);
    }

private:
    void Reported(const TFileReport& report) {
        outcome_.files.push_back(report);
        window_.FileReported(report);
    }

    TWindowOperations& window_;
    TFolderLocking locking_;
    TRunOutcome outcome_;
    TIncludeFolder folder_;
};

// Crystal and ratio are checked by now: only a predivider that sets K can make the first band's
// target too large.
TBandTarget FirstBandTarget(std::int32_t K, const TInputs& in) {
    return FromInput(&TCalcRequest::predividerText, [&] { return Target(K, in.xtal, in.ratio); });
}

void RunLed(TRunState& run, const TProjectInfo& row, std::int32_t K, const TInputs& in) {
    TWindowOperations& window = run.Window();
    const bool twoBand = row.IsTwoBand();
    const std::uint32_t target = run.Searching(FirstBandTarget(K, in));
    if (const auto set = SearchLedTiming(target, row)) {
        window.ShowTimingFields(*set, false);
        window.RefreshWindow();
        WriteIncludeFiles(row, TFileBand::First, {.set = *set, .twoBand = twoBand}, run.Folder());
        run.Solved(*set);
        run.Notice(twoBand ? kNoticeHfCompleted : kNoticeLedCompleted);
    } else {
        run.Band(TBandResult::NotFound);
        run.Notice(kNoticeLedNotFound);
    }
    if (!twoBand) {
        return;
    }
    const std::uint32_t targetU = run.Searching(Target(row.secondBand->KU, in.xtal, in.ratioU));
    if (const auto set = SearchSecondBandTiming(targetU, row)) {
        window.ShowTimingFields(*set, false);
        window.RefreshWindow();
        WriteIncludeFiles(row, TFileBand::Second, {.set = *set, .twoBand = true}, run.Folder());
        run.Solved(*set);
        run.Notice(kNoticeUhfCompleted);
    } else {
        run.Band(TBandResult::NotFound);
        run.Notice(kNoticeUhfNotFound);
    }
}

void RunLcd(TRunState& run, const TProjectInfo& row, std::int32_t K, const TInputs& in) {
    const std::uint32_t target = run.Searching(FirstBandTarget(K, in));
    if (const auto set = SearchLcdTiming(target)) {
        run.Window().ShowTimingFields(*set, true);
        run.Window().RefreshWindow();
        WriteIncludeFiles(row, TFileBand::First, {.set = *set}, run.Folder());
        run.Solved(*set);
    } else {
        run.Band(TBandResult::NotFound);
        run.Notice(kNoticeLcdNotFound);
    }
}

// A numeric field of the request, read.
double ReadInput(const TCalcRequest& request, std::string TCalcRequest::*field) {
    return FromInput(field, [&] { return ReadNumberField(request.*field); });
}

// The steps of a run; the notices that end it early return from here.
void Calculate(const TCalcRequest& request, TRunState& run) {
    TWindowOperations& window = run.Window();
    window.ClearTimingFields();
    window.RefreshWindow();

    if (request.xtalText.empty()) {
        run.InputNotice(kNoticeXtalEmpty, &TCalcRequest::xtalText);
        return;
    }
    if (request.predividerText.empty()) {
        run.InputNotice(kNoticePredividerEmpty, &TCalcRequest::predividerText);
        return;
    }
    if (!IsValidPredivider(request.predividerText, request.decimalSeparator)) {
        run.InputNotice(kNoticePredividerInvalid, &TCalcRequest::predividerText);
        return;
    }

    TInputs in{};
    in.N = FromInput(&TCalcRequest::predividerText,
                     [&] { return ConvertPredivider(request.predividerText); });
    in.xtal = ReadInput(request, &TCalcRequest::xtalText);
    const double ifMHz = ReadInput(request, &TCalcRequest::ifText);
    if (in.xtal < 0.5 || in.xtal > 20) {
        run.InputNotice(kNoticeXtalRange, &TCalcRequest::xtalText);
        return;
    }

    const double expected = ReadInput(request, &TCalcRequest::expectedText);
    const double observed = ReadInput(request, &TCalcRequest::observedText);
    const double expectedU = ReadInput(request, &TCalcRequest::expectedUText);
    const double observedU = ReadInput(request, &TCalcRequest::observedUText);
    in.ratio = CorrectionRatio(expected, observed);
    in.ratioU = CorrectionRatio(expectedU, observedU);

    const TProjectInfo* row = FindProject(request.projectIndex);
    if (row == nullptr) {
        run.InputNotice(kNoticeSelectProject);
        return;
    }
    const std::int32_t K =
        FromInput(&TCalcRequest::predividerText, [&] { return GateMultiplier(*row, in.N); });

    // An IF the table cannot hold fails here, named as the IF's, before the table is written.
    static_cast<void>(
        FromInput(&TCalcRequest::ifText, [&] { return ScaledIf(ifMHz, row->ifUnit); }));
    WriteIncludeFiles(*row, TFileBand::BeforeBands, {.ifMHz = ifMHz, .ifUnit = row->ifUnit},
                      run.Folder());

    if (in.ratio < 0.5 || in.ratio > 2) {
        run.InputNotice(RatioNotice(request.xtalText));
        return;
    }

    run.Outcome().project = row;
    if (row->family == TProjectFamily::Led) {
        RunLed(run, *row, K, in);
    } else {
        RunLcd(run, *row, K, in);
    }
}

} // namespace

TRunOutcome RunCalculation(const TCalcRequest& request, TWindowOperations& window,
                           const std::filesystem::path& dir, TFolderLocking locking,
                           TFolderMode mode) {
    const BusyCursorScope busy(window);
    TRunState run(window, dir, locking, mode);
    Calculate(request, run);
    return std::move(run.Outcome());
}

} // namespace cadrimo
