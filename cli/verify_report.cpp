/*
 * Sets a measured gate length against the cycle count the formula gives and words the result as
 * one line or a JSON object. FormulaCount works out the expected count from a solved run; a filled
 * TGateCheck derives its figures from the two counts, and both outputs draw on them. Its `formula`
 * must be set before the relative error or the shown frequency is asked for, as both divide by it.
 */
#include "cli/verify_report.h"

#include "calc/project_table.h"
#include "calc/run/calculation_run.h"
#include "calc/timing_search.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace cadrimo {

namespace {

// The frequency the short and long lines translate the gate's error into.
constexpr double kShownForMHz = 100.0;

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A relative error in %, with three decimals, or more where those would show a gate that is
// off as 0.000.
std::string PercentText(double relative) {
    const double percent = std::fabs(relative) * 100;
    int decimals = 3;
    // A relative error of -0.000002 is 0.0002 %: three decimals print 0.000, so a fourth is added
    // and the text is -0.0002. Nine decimals are the limit.
    while (decimals < 9 && Fixed(percent, decimals) == "0." + std::string(decimals, '0')) {
        ++decimals;
    }
    return (relative < 0 ? "-" : "+") + Fixed(percent, decimals);
}

std::string Constants(const TGateCheck& c) {
    std::string text = "T1=" + std::to_string(c.set.T1) + " T2=" + std::to_string(c.set.T2) +
                       " T3=" + std::to_string(c.set.T3);
    if (c.withT4) {
        text += " T4=" + std::to_string(c.set.T4);
    }
    return text;
}

std::string FormulaText(const TGateCheck& c) {
    const std::string counts = std::to_string(c.formula) + " for " + Constants(c);
    if (c.band == 2) {
        return "the second band's formula less Z gives " + counts +
               " (its Z=" + std::to_string(c.set.Z) + " is in no include file)";
    }
    return "the formula gives " + counts + " Z=" + std::to_string(c.set.Z);
}

std::string Verdict(const TGateCheck& c) {
    const std::int64_t difference = c.Difference();
    if (difference == 0) {
        return "exact";
    }
    // With a formula of 100000, 100001 cycles and no IF this gives 1 long (+0.001 %), and 100 MHz
    // shown as 100.001000 MHz.
    return std::to_string(std::llabs(difference)) + (difference < 0 ? " short (" : " long (") +
           PercentText(c.RelativeError()) + " %): a counter with this firmware shows " +
           Fixed(kShownForMHz, 6) + " MHz as " + Fixed(c.ShownMHz(kShownForMHz), 6) + " MHz";
}

} // namespace

std::int64_t TGateCheck::Difference() const {
    // Both counts are made signed before the subtraction, so that 99999 cycles against 100000 give
    // -1 and do not wrap around.
    return static_cast<std::int64_t>(cycles) - static_cast<std::int64_t>(formula);
}

double TGateCheck::RelativeError() const {
    return static_cast<double>(Difference()) / static_cast<double>(formula);
}

// The counter counts the frequency at its input, the shown one plus the IF, for the gate it
// has, and takes off the IF.
double TGateCheck::ShownMHz(double mhz) const {
    // The gate's error scales the IF too, but the IF is taken off unscaled: with an IF of 10, a
    // formula of 100000 and 100010 cycles, 100 MHz shows as 110 * 1.0001 - 10 = 100.011.
    return (mhz + ifMHz) * static_cast<double>(cycles) / static_cast<double>(formula) - ifMHz;
}

std::uint64_t FormulaCount(const TRunOutcome& outcome, int band) {
    const TProjectInfo& row = *outcome.project;
    const TTimingSet& s = outcome.solvedSets.at(static_cast<std::size_t>(band - 1));
    // Tested before the band: an Lcd project's count takes T4 and Z whichever band is asked for.
    if (row.family == TProjectFamily::Lcd) {
        return static_cast<std::uint64_t>(LcdCount(s.T1, s.T2, s.T3, s.T4, s.Z));
    }
    if (band == 2) {
        return static_cast<std::uint64_t>(
            LedCount(SecondBandFormula(*row.secondBand), s.T1, s.T2, s.T3, 0));
    }
    return static_cast<std::uint64_t>(LedCount(FirstBandFormula(row), s.T1, s.T2, s.T3, s.Z));
}

std::string GateLine(const TGateCheck& c) {
    return "gate: " + std::to_string(c.cycles) + " cycles from " + c.labels.open + " to " +
           c.labels.close + "; " + FormulaText(c) + ": " + Verdict(c);
}

nlohmann::json VerifyObject(const TGateLabels& labels, int band, const TGateCheck* check,
                            const std::string& error) {
    nlohmann::json object{{"gateOpen", labels.open}, {"gateClose", labels.close}, {"band", band}};
    // A null `check` means no measurement: the object then holds the error and no figures. With a
    // check, `error` is ignored.
    if (check == nullptr) {
        object["error"] = error;
        return object;
    }
    object["cycles"] = check->cycles;
    object["formula"] = check->formula;
    object["difference"] = check->Difference();
    object["relativeError"] = check->RelativeError();
    object["exact"] = check->Difference() == 0;
    return object;
}

} // namespace cadrimo
