/*
 * Builds the -v lines, one per target of the outcome, each from a helper that formats a single
 * target.
 */
#include "cli/target_lines.h"

#include "calc/project_table.h"

namespace cadrimo {

namespace {

std::string TargetLine(const TBandTarget& target) {
    std::string line = "target " + DecimalText(target.exact, kExactDecimals) +
                       " cycles, rounded to " + std::to_string(target.count);
    // The error is left out where ErrorMilliPpm gives none.
    if (const std::optional<std::int64_t> milli = ErrorMilliPpm(target)) {
        line += " (" + SignedMilliText(*milli) + " ppm)";
    }
    return line;
}

} // namespace

std::vector<std::string> TargetLines(const TRunOutcome& outcome) {
    // An outcome may have no project; its lines then carry no band name.
    const bool twoBand = outcome.project != nullptr && outcome.project->IsTwoBand();
    std::vector<std::string> lines;
    for (std::size_t band = 0; band < outcome.targets.size(); ++band) {
        const char* name = band == 0 ? "first band: " : "second band: ";
        lines.push_back((twoBand ? name : "") + TargetLine(outcome.targets[band]));
    }
    return lines;
}

} // namespace cadrimo
