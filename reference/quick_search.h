#pragma once

// The searches of the loops in their stated order, like the literal ones, but with the innermost
// loops cut short where their first match follows directly: fast enough to predict every run the
// fuzzer tries, and checked against the literal enumeration like the application's searches.

#include "calc/timing_search.h"
#include "calc/timing_set.h"

#include <cstdint>
#include <optional>

namespace cadrimo::reference {

// T1 from the coarse scan's start down, T2 from 255 down; then the largest T3, the smallest Z.
std::optional<TTimingSet> QuickLedSearch(std::uint32_t target, const TLedFormula& f);
// T1 from the coarse scan's start down, T2 and T3 from 1 up; then T4 and Z follow.
std::optional<TTimingSet> QuickLcdSearch(std::uint32_t target);

} // namespace cadrimo::reference
