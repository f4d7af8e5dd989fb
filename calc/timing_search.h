#pragma once

#include "calc/project_table.h"
#include "calc/timing_set.h"

#include <cstdint>
#include <optional>

namespace cadrimo {

// 3*T3 + Z with T3 in 1..255 and Z in 0..8 reaches every value from 3 to 773.
inline constexpr std::int64_t kLedTailMin = 3;
inline constexpr std::int64_t kLedTailMax = 3 * 255 + 8;
// 9*T4 + Z with T4 in 1..255 and Z in 0..8 reaches every value from 9 to 2303, each once.
inline constexpr std::int64_t kLcdTailMin = 9;
inline constexpr std::int64_t kLcdTailMax = 9 * 255 + 8;

// Coefficients of an LED loop: count = A*(B*(D*T1 + C) + E + 3*T2) + G + 3*T3 + Z.
struct TLedFormula {
    std::int64_t A, B, C, D, E, G;
};

TLedFormula FirstBandFormula(const TProjectInfo& row);
// The second band of rows 1 to 3: AU, BU, CU with the fixed 3, 6 and 12.
TLedFormula SecondBandFormula(const TSecondBand& band);

std::int64_t LedCount(const TLedFormula& f, int T1, int T2, int T3, int Z);
// count = T3*(T2*(9*T1 + 4) + 4) + 5 + 9*T4 + Z
std::int64_t LcdCount(int T1, int T2, int T3, int T4, int Z);

// Where the exhaustive search starts: ten above the first T1 of 1, 11, 21, ... whose largest
// count exceeds the target; 251 for LED and 255 for LCD when none does.
int LedStartT1(const TLedFormula& f, std::uint32_t target);
int LcdStartT1(std::uint32_t target);

// First exact match in the loop order: T1 from the start down, then (LED) the largest T2, the
// largest T3 and the smallest Z, or (LCD) the smallest T2, T3, T4 and Z.
std::optional<TTimingSet> SearchLedTiming(std::uint32_t target, const TProjectInfo& row);
std::optional<TTimingSet> SearchSecondBandTiming(std::uint32_t target, const TProjectInfo& row);
std::optional<TTimingSet> SearchLcdTiming(std::uint32_t target);

} // namespace cadrimo
