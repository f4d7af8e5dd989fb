/*
 * Carries one calculation from field texts to timing files. RunCalculation checks and converts the
 * texts, picks the project row and writes the IF table, then passes a multiplier and the
 * correction ratios to RunLed or RunLcd. Those form a target count with Target, search for a
 * timing set, and show it before writing it out. A TCalcError passes through to the caller, and
 * files written by then stay in place.
 */
#include "calc/calculation_run.h"

#include "calc/calc_error.h"
#include "calc/count_rounding.h"
#include "calc/extended_product.h"
#include "calc/notices.h"
#include "calc/number_text.h"
#include "calc/project_table.h"
#include "calc/timing_search.h"
#include "output/include_files.h"

#include <cmath>

namespace cadrimo {

std::string RatioNotice(const std::string& xtalText) {
    return "Do you really have " + xtalText +
           " MHz Xtal?\nSomething is wrong... Change your selection, please.";
}

// Compares the whole text, so the notice has to be passed unaltered. A completed LCD search has no
// entry because RunLcd shows no notice on success.
bool IsSuccessNotice(const std::string& text) {
    return text == kNoticeLedCompleted || text == kNoticeHfCompleted || text == kNoticeUhfCompleted;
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
    // Tested before dividing, so that 0 / 0 gives 1 too and not a NaN.
    if (observed == 0) {
        return 1;
    }
    const double ratio = expected / observed;
    // Finite inputs can still overflow: 1e200 / 1e-200 lies beyond the range of a double.
    if (std::isinf(ratio)) {
        throw TCalcError(kFloatingPointOverflow);
    }
    return ratio;
}

// The count to search for: multiplier 1000, 4 MHz and ratio 1.5 give 6000. RoundToCount throws
// when the result does not fit an unsigned 32-bit count.
std::uint32_t Target(std::int32_t multiplier, double xtal, double ratio) {
    // (K x Xtal) x ratio, each product rounded to the extended format.
    const TExtended product =
        ExtendedProduct(ToExtended(std::int64_t{multiplier}), ToExtended(xtal));
    return RoundToCount(ExtendedProduct(product, ToExtended(ratio)));
}

struct TInputs {
    double xtal, ratio, ratioU;
    std::int32_t N;
};

void RunLed(TWindowOperations& window, const TProjectInfo& row, std::int32_t K, const TInputs& in,
            const std::filesystem::path& dir) {
    const bool twoBand = row.IsTwoBand();
    const std::uint32_t target = Target(K, in.xtal, in.ratio);
    if (const auto set = SearchLedTiming(target, row)) {
        window.ShowTimingFields(*set, false);
        window.RefreshWindow();
        WriteLedTimingFiles(*set, twoBand, dir);
        window.ShowNotice(twoBand ? kNoticeHfCompleted : kNoticeLedCompleted);
    } else {
        window.ShowNotice(kNoticeLedNotFound);
    }
    // Reached whether or not the first band found a set, so a failed first search does not keep
    // the second from running.
    if (!twoBand) {
        return;
    }
    // KU comes from the row itself, so the predivider, which goes into K, plays no part here.
    const std::uint32_t targetU = Target(row.secondBand->KU, in.xtal, in.ratioU);
    if (const auto set = SearchSecondBandTiming(targetU, row)) {
        window.ShowTimingFields(*set, false);
        window.RefreshWindow();
        WriteSecondBandFile(*set, dir);
        window.ShowNotice(kNoticeUhfCompleted);
    } else {
        window.ShowNotice(kNoticeUhfNotFound);
    }
}

void RunLcd(TWindowOperations& window, std::int32_t K, const TInputs& in,
            const std::filesystem::path& dir) {
    const std::uint32_t target = Target(K, in.xtal, in.ratio);
    if (const auto set = SearchLcdTiming(target)) {
        window.ShowTimingFields(*set, true);
        window.RefreshWindow();
        WriteLcdTimingFiles(*set, dir);
    } else {
        window.ShowNotice(kNoticeLcdNotFound);
    }
}

} // namespace

void RunCalculation(const TCalcRequest& request, TWindowOperations& window,
                    const std::filesystem::path& dir) {
    const BusyCursorScope busy(window);
    window.ClearTimingFields();
    window.RefreshWindow();

    if (request.xtalText.empty()) {
        window.ShowNotice(kNoticeXtalEmpty);
        return;
    }
    if (request.predividerText.empty()) {
        window.ShowNotice(kNoticePredividerEmpty);
        return;
    }
    if (!IsValidPredivider(request.predividerText, request.decimalSeparator)) {
        window.ShowNotice(kNoticePredividerInvalid);
        return;
    }

    TInputs in{};
    in.N = ConvertPredivider(request.predividerText);
    in.xtal = ReadNumberField(request.xtalText);
    const double ifMHz = ReadNumberField(request.ifText);
    if (in.xtal < 0.5 || in.xtal > 20) {
        window.ShowNotice(kNoticeXtalRange);
        return;
    }

    const double expected = ReadNumberField(request.expectedText);
    const double observed = ReadNumberField(request.observedText);
    const double expectedU = ReadNumberField(request.expectedUText);
    const double observedU = ReadNumberField(request.observedUText);
    in.ratio = CorrectionRatio(expected, observed);
    // Computed before the row is known, so an overflow in this pair ends the run even for a
    // project without a second band.
    in.ratioU = CorrectionRatio(expectedU, observedU);

    const TProjectInfo* row = FindProject(request.projectIndex);
    if (row == nullptr) {
        window.ShowNotice(kNoticeSelectProject);
        return;
    }
    const std::int32_t K = GateMultiplier(*row, in.N);

    // Comes before the ratio check, so a run refused there has still written its IF table.
    WriteIfTable(ifMHz, row->ifUnit, dir);

    // Both limits are allowed: expected 10 over observed 5 gives 2 and passes, over 4 it gives 2.5
    // and is refused.
    if (in.ratio < 0.5 || in.ratio > 2) {
        window.ShowNotice(RatioNotice(request.xtalText));
        return;
    }

    if (row->family == TProjectFamily::Led) {
        RunLed(window, *row, K, in, dir);
    } else {
        RunLcd(window, K, in, dir);
    }
}

} // namespace cadrimo
