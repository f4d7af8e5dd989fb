/*
 * Words the hint on which crystals a project's band can be solved for: CrystalRangeLine asks
 * CrystalRange for the range and joins the sentence from it, with MHzText turning each frequency
 * from Hz to MHz.
 */
#include "cli/crystal_range_text.h"

namespace cadrimo {

std::string MHzText(std::uint32_t hz) {
    std::string text = std::to_string(hz / 1'000'000);
    // Adding 1'000'000 keeps the leading zeros: 7'022'500 leaves 22'500, which becomes "1022500",
    // then "022500" and at last "0225". For a whole MHz npos + 1 is 0, so the fraction is erased
    // entirely.
    std::string fraction = std::to_string(hz % 1'000'000 + 1'000'000).substr(1);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    return fraction.empty() ? text : text + "." + fraction;
}

std::string CrystalRangeLine(const TProjectInfo& row, int band, std::int32_t N) {
    const TCrystalRange range = CrystalRange(row, band, N);
    std::string line(row.shortName);
    line += band == 2 ? " finds constants in its second band for " : " finds constants for ";
    if (range.found) {
        line += "Xtal from " + MHzText(range.fromHz) + " to " + MHzText(range.toHz) + " MHz";
    } else {
        line +=
            "no Xtal from " + MHzText(kLowestXtalHz) + " to " + MHzText(kHighestXtalHz) + " MHz";
    }
    line += " at ratio 1";
    // Only where the predivider sets the target does it change the range.
    if (row.kFromPredivider) {
        line += " and predivider ratio " + std::to_string(N);
    }
    if (range.gapsAboveHz) {
        line += ", with gaps above " + MHzText(*range.gapsAboveHz) + " MHz";
    }
    return line;
}

} // namespace cadrimo
