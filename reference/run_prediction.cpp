/*
 * Predicts a run by walking the rules in their fixed order and recording the window events, files,
 * targets and error they lead to. PredictRun gives the request to one TPrediction, whose Run wraps
 * Steps between the busy-cursor events. Steps checks and reads the fields, looks up the project
 * and searches timings for one or two bands, adding to the shared result as it goes. It ends at
 * the first input notice or TPredictedError, and what was recorded before that stays in the
 * result.
 */
#include "reference/run_prediction.h"

#include "calc/notices.h"
#include "calc/project_table.h"
#include "reference/file_formats.h"
#include "reference/literal_search.h"
#include "reference/quick_search.h"
#include "reference/run_numbers.h"

namespace cadrimo::reference {

namespace {

// What `step` works out from the field of `option`; its error comes from that field.
template <class TStep> auto Of(const char* option, TStep step) {
    try {
        return step();
    } catch (TPredictedError& e) {
        // The exception was caught by reference, so the bare throw passes on this same object with
        // its option set.
        e.input = option;
        throw;
    }
}

// The crystal and the ratio are in their ranges here: only a K that N sets can overflow.
std::uint32_t FirstTarget(std::int32_t K, double xtal, double ratio) {
    return Of("predivider", [&] { return TargetCount(K, xtal, ratio); });
}

// Good for one Run, since out_ is not reset between runs. It keeps a reference to the request,
// which must outlive it.
class TPrediction {
public:
    explicit TPrediction(const TCalcRequest& request) : request_(request) {}

    TExpectedRun Run() {
        Add(Op(TWindowOp::BeginBusyCursor));
        Add(Op(TWindowOp::ClearTimingFields));
        Add(Op(TWindowOp::RefreshWindow));
        try {
            Steps();
        } catch (const TPredictedError& e) {
            // Caught inside Run, so the cursor's end event follows a failed run as well.
            out_.record.error = e.text;
            out_.record.input = e.input;
        }
        Add(Op(TWindowOp::EndBusyCursor));
        return out_;
    }

private:
    void Add(TWindowEvent event) { out_.record.events.push_back(std::move(event)); }
    void Notice(const std::string& text) { Add({TWindowOp::ShowNotice, {}, false, text}); }
    // A notice about the field of cadrimo-calc's `option`, which ends the run.
    void InputNotice(const std::string& text, const char* option) {
        Notice(text);
        out_.record.input = option;
    }
    void Show(const TTimingSet& set, bool withT4) {
        Add({TWindowOp::ShowTimingFields, set, withT4, {}});
        Add(Op(TWindowOp::RefreshWindow));
    }
    void File(const std::string& name, std::string contents) {
        out_.record.files[name] = std::move(contents);
    }

    void Steps() {
        const TCalcRequest& r = request_;
        if (r.xtalText.empty()) {
            return InputNotice(kNoticeXtalEmpty, "xtal");
        }
        if (r.predividerText.empty()) {
            return InputNotice(kNoticePredividerEmpty, "predivider");
        }
        if (!PredividerPasses(r.predividerText, r.decimalSeparator)) {
            return InputNotice(kNoticePredividerInvalid, "predivider");
        }
        // The order of reading decides which error is reported: a bad predivider comes before an
        // overlong crystal text, and an overlong IF text before the crystal's range notice.
        const std::int32_t N = Of("predivider", [&] { return PredividerValue(r.predividerText); });
        const double xtal = Of("xtal", [&] { return ReadField(r.xtalText); });
        const double ifMHz = Of("if", [&] { return ReadField(r.ifText); });
        // Both limits pass. A text without digits reads as 0 and ends here.
        if (xtal < 0.5 || xtal > 20) {
            return InputNotice(kNoticeXtalRange, "xtal");
        }
        const double expected = Of("expected", [&] { return ReadField(r.expectedText); });
        const double observed = Of("observed", [&] { return ReadField(r.observedText); });
        // Read for one-band projects as well, so an overlong text here ends their run too.
        const double expectedU = Of("expected-uhf", [&] { return ReadField(r.expectedUText); });
        const double observedU = Of("observed-uhf", [&] { return ReadField(r.observedUText); });
        // A ratio comes from two readings: its error names neither.
        const double ratio = Ratio(expected, observed);
        const double ratioU = Ratio(expectedU, observedU);

        const TProjectInfo* row = FindProject(r.projectIndex);
        if (row == nullptr) {
            return Notice(kNoticeSelectProject);
        }
        const std::int32_t K = Of("predivider", [&] { return Multiplier(*row, N); });
        // Recorded before the ratio is checked: a run refused for its ratio still leaves this
        // file, one whose multiplier overflows leaves none.
        File(kIfTableName, Of("if", [&] { return IfTableFile(ifMHz, row->ifUnit); }));
        if (ratio < 0.5 || ratio > 2) {
            return Notice(RatioNotice(r.xtalText));
        }

        // Set before the rounding, which may throw and leave the target empty.
        out_.exact = TargetValue(K, xtal, ratio);
        if (row->family == TProjectFamily::Lcd) {
            out_.target = FirstTarget(K, xtal, ratio);
            if (const auto set = QuickLcdSearch(*out_.target)) {
                Show(*set, true);
                File(kLcdTimingName, EquFile("T", {set->T1, set->T2, set->T3, set->T4}));
                File(kLcdDelayName, NopFile(set->Z));
            } else {
                Notice(kNoticeLcdNotFound);
            }
            return;
        }

        const bool twoBand = row->secondBand.has_value();
        out_.target = FirstTarget(K, xtal, ratio);
        if (const auto set = QuickLedSearch(*out_.target, literal::FirstBandCoefficients(*row))) {
            Show(*set, false);
            File(kLedTimingName, EquFile(twoBand ? "XT" : "T", {set->T1, set->T2, set->T3}));
            File(kLedDelayName, NopFile(set->Z));
            Notice(twoBand ? kNoticeHfCompleted : kNoticeLedCompleted);
        } else {
            Notice(kNoticeLedNotFound);
        }
        // Reached whether or not the first band found a timing; the LCD branch has returned by
        // now.
        if (twoBand) {
            SecondBand(*row->secondBand, xtal, ratioU);
        }
    }

    void SecondBand(const TSecondBand& band, double xtal, double ratioU) {
        out_.exactU = TargetValue(band.KU, xtal, ratioU);
        // Not wrapped in Of: the value depends on the crystal and two readings, so an error here
        // names no field.
        out_.targetU = TargetCount(band.KU, xtal, ratioU);
        if (const auto set = QuickLedSearch(*out_.targetU, literal::SecondBandCoefficients(band))) {
            Show(*set, false);
            File(kSecondBandName, EquFile("AT", {set->T1, set->T2, set->T3}));
            Notice(kNoticeUhfCompleted);
        } else {
            Notice(kNoticeUhfNotFound);
        }
    }

    const TCalcRequest& request_;
    TExpectedRun out_;
};

} // namespace

TExpectedRun PredictRun(const TCalcRequest& request) {
    return TPrediction(request).Run();
}

} // namespace cadrimo::reference
