#pragma once

#include "calc/project_table.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace cadrimo {

// Whole counts from `from` to `to`, both included.
struct TCountSpan {
    std::uint32_t from, to;

    friend bool operator==(const TCountSpan&, const TCountSpan&) = default;
};

// The targets from `lo` to `hi` for which a band's search finds constants, as ascending,
// disjoint, non-adjacent spans. `band` is 1, or 2 for a two-band row's second band.
std::vector<TCountSpan> FoundCounts(const TProjectInfo& row, int band, std::uint32_t lo,
                                    std::uint32_t hi);

// The crystals, in whole Hz as millionths of a MHz, between 0.5 and 20 MHz for which a band
// finds constants at ratio 1 with predivider ratio N.
struct TCrystalRange {
    bool found = false;     // some crystal in 0.5..20 MHz finds constants
    std::uint32_t fromHz{}; // the smallest such crystal
    std::uint32_t toHz{};   // the largest
    // Where not every crystal between the two finds constants: every one from `fromHz` up to
    // this one does, and above it some do not.
    std::optional<std::uint32_t> gapsAboveHz;
};

inline constexpr std::uint32_t kLowestXtalHz = 500'000;
inline constexpr std::uint32_t kHighestXtalHz = 20'000'000;

TCrystalRange CrystalRange(const TProjectInfo& row, int band, std::int32_t N);

// A row whose predivider sets its gate multiplier, for N = 1 up: every N until the last whose
// range holds a crystal, or until the first whose range has gaps, whichever comes first.
struct TPredividerRange {
    std::int32_t N;
    TCrystalRange range;
};
std::vector<TPredividerRange> CrystalRangesByPredivider(const TProjectInfo& row);

} // namespace cadrimo
