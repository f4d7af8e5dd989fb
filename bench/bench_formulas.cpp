/*
 * Builds the list of formulas once and hands every caller the same one. Each entry pairs the
 * program's own search with the literal one for the same formula, and carries the counts of its
 * lowest and highest candidates, from which the callers derive their targets.
 */
#include "bench_formulas.h"

#include "calc/project_table.h"
#include "calc/timing_search.h"

#include <algorithm>

namespace cadrimo::bench {

namespace {

TFormula LedFormula(std::string name, const TLedFormula& f, TFastSearch fast) {
    return TFormula{
        std::move(name), std::move(fast), [f](std::uint32_t t) { return literal::SearchLed(t, f); },
        literal::LedCandidate(f, 1, 1, 1, 0), literal::LedCandidate(f, 251, 255, 255, 8)};
}

std::vector<TFormula> MakeFormulas() {
    std::vector<TFormula> formulas;
    for (int index : {kAllLed, 5, 4}) {
        const TProjectInfo& row = *FindProject(index);
        std::string name(row.shortName);
        // The benchmark looks its worst target up by this exact name, and the entries of
        // kWorstTargets, such as 2dotLED, hold no spaces.
        std::erase(name, ' ');
        // The stored search keeps a reference to the row, so the row has to outlive the list.
        formulas.push_back(LedFormula(name, literal::FirstBandCoefficients(row),
                                      [&row](std::uint32_t t) { return SearchLedTiming(t, row); }));
    }
    const TProjectInfo& twoBand = *FindProject(1);
    formulas.push_back(
        LedFormula("SecondBand", literal::SecondBandCoefficients(*twoBand.secondBand),
                   [&twoBand](std::uint32_t t) { return SearchSecondBandTiming(t, twoBand); }));
    formulas.push_back(TFormula{"AllLCD", [](std::uint32_t t) { return SearchLcdTiming(t); },
                                [](std::uint32_t t) { return literal::SearchLcd(t); },
                                literal::LcdCandidate(1, 1, 1, 1, 0),
                                literal::LcdCandidate(255, 255, 255, 255, 8)});
    return formulas;
}

} // namespace

const std::vector<TFormula>& Formulas() {
    static const std::vector<TFormula> formulas = MakeFormulas();
    return formulas;
}

} // namespace cadrimo::bench
