/*
 * Turns a finished run's outcome into one line of text, band constants first and file count after.
 * The band part walks the band results and the shorter list of solved sets side by side.
 */
#include "calc/run/run_summary.h"

#include "calc/project_table.h"

#include <algorithm>
#include <array>

namespace cadrimo {

namespace {

// Indexed by band position through at(), so a third band would throw std::out_of_range.
constexpr std::array<std::string_view, 2> kBandNames = {"VHF", "UHF"};

// std::to_string promotes the 8-bit constants to int; appended directly they would become
// characters.
std::string Constants(const TTimingSet& set, bool withT4) {
    std::string text = "T1=" + std::to_string(set.T1) + " T2=" + std::to_string(set.T2) +
                       " T3=" + std::to_string(set.T3);
    if (withT4) {
        text += " T4=" + std::to_string(set.T4);
    }
    return text + " Z=" + std::to_string(set.Z);
}

// Each band's constants, or "not found" where a band of two has none; empty for a single band
// without them.
std::string Bands(const TRunOutcome& outcome) {
    const bool withT4 =
        outcome.project != nullptr && outcome.project->family == TProjectFamily::Lcd;
    const bool named = outcome.bands.size() > 1;
    std::string text;
    auto set = outcome.solvedSets.begin();
    for (std::size_t band = 0; band < outcome.bands.size(); ++band) {
        const bool solved = outcome.bands[band] == TBandResult::Solved;
        if (!named && !solved) {
            continue;
        }
        // Only a solved band advances `set`, as solvedSets has no entry for the others: with
        // NotFound, Solved the first set goes to UHF. Each Solved therefore needs its own set.
        const std::string values = solved ? Constants(*set++, withT4) : "not found";
        text += band == 0 ? "" : "; ";
        text += named ? std::string(kBandNames.at(band)) + ": " + values : values;
    }
    return text;
}

std::string Files(const TRunOutcome& outcome, std::string_view folder) {
    // Files merely compared or recorded don't count, so such a run gives "0 files written".
    const auto written =
        std::count_if(outcome.files.begin(), outcome.files.end(),
                      [](const TFileReport& file) { return file.state == TFileState::Written; });
    std::string text =
        std::to_string(written) + (written == 1 ? " file written" : " files written");
    if (!folder.empty()) {
        text += " to ";
        text += folder;
    }
    return text;
}

} // namespace

std::string RunSummary(const TRunOutcome& outcome, std::string_view folder) {
    const std::string bands = Bands(outcome);
    const std::string files = Files(outcome, folder);
    return bands.empty() ? files : bands + ", " + files;
}

} // namespace cadrimo
