#pragma once

// Reference searches: the timing loops enumerated candidate by candidate, exactly in their stated
// order, with nothing skipped. Far too slow for the application; the tests and benchmarks use
// them to check the closed-form searches of calc/timing_search and the reference's quick ones.
// Their coarse scans and loop counts serve the rest of the reference too.

#include "calc/project_table.h"
#include "calc/timing_search.h"
#include "calc/timing_set.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace cadrimo::reference::literal {

struct TLiteralResult {
    std::optional<TTimingSet> set;
    int start = 0;             // T1 where the exhaustive search began
    std::uint64_t visited = 0; // candidates counted, the match included
    bool finished = true;      // false: stopped at the candidate limit without an answer
};

inline constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

// Coarse scans: T1 = 1, 11, 21, ... until the largest count of the T1 just tried exceeds the
// target, or T1 passes 250 (LED) or 251 (LCD; the 8-bit counter then stops at 255).
int LedStart(const TLedFormula& f, std::uint32_t target);
int LcdStart(std::uint32_t target);

// count = A*(B*(D*T1 + C) + E + 3*T2) + G + 3*T3 + Z
std::uint32_t LedCandidate(const TLedFormula& f, int T1, int T2, int T3, int Z);
// count = T3*(T2*(9*T1 + 4) + 4) + 5 + 9*T4 + Z
std::uint32_t LcdCandidate(int T1, int T2, int T3, int T4, int Z);

// The coefficients of a row's first band, and of a second band with its fixed 3, 6 and 12.
TLedFormula FirstBandCoefficients(const TProjectInfo& row);
TLedFormula SecondBandCoefficients(const TSecondBand& band);

// T1 from the start down to 1, T2 and T3 from 255 down to 1, Z from 0 to 8.
TLiteralResult SearchLed(std::uint32_t target, const TLedFormula& f);
TLiteralResult SearchFirstBand(std::uint32_t target, const TProjectInfo& row);
TLiteralResult SearchSecondBand(std::uint32_t target, const TSecondBand& band);
// T1 from the start down to 1, then T2, T3, T4 from 1 up to 255 and Z from 0 to 8. With a limit
// the search gives up before a T1 that would take it past that many candidates. With more than
// one thread the T1 are shared out; the first match is the one in the highest T1 that has one,
// so the result is the same.
TLiteralResult SearchLcd(std::uint32_t target, std::uint64_t limit = kNoLimit,
                         unsigned threads = 1);

// Candidates a search that finds nothing visits from the given start.
std::uint64_t LedCandidatesFrom(int start);
std::uint64_t LcdCandidatesFrom(int start);

} // namespace cadrimo::reference::literal
