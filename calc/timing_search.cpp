#include "calc/timing_search.h"

#include <algorithm>
#include <cassert>

namespace cadrimo {

namespace {

TTimingSet MakeSet(std::int64_t T1, std::int64_t T2, std::int64_t T3, std::int64_t T4,
                   std::int64_t Z) {
    return TTimingSet{static_cast<std::uint8_t>(T1), static_cast<std::uint8_t>(T2),
                      static_cast<std::uint8_t>(T3), static_cast<std::uint8_t>(T4),
                      static_cast<std::uint8_t>(Z)};
}

} // namespace

TLedFormula FirstBandFormula(const TProjectInfo& row) {
    return TLedFormula{row.A, row.B, row.C, row.D, row.E, row.G};
}

TLedFormula SecondBandFormula(const TSecondBand& band) {
    return TLedFormula{band.AU, band.BU, band.CU, 3, 6, 12};
}

std::int64_t LedCount(const TLedFormula& f, int T1, int T2, int T3, int Z) {
    return f.A * (f.B * (f.D * T1 + f.C) + f.E + 3 * std::int64_t{T2}) + f.G +
           3 * std::int64_t{T3} + Z;
}

std::int64_t LcdCount(int T1, int T2, int T3, int T4, int Z) {
    return std::int64_t{T3} * (std::int64_t{T2} * (9 * std::int64_t{T1} + 4) + 4) + 5 +
           9 * std::int64_t{T4} + Z;
}

int LedStartT1(const TLedFormula& f, std::uint32_t target) {
    int T1 = 1;
    for (;;) {
        const std::int64_t largest = LedCount(f, T1, 255, 255, 0);
        T1 += 10;
        if (T1 > 250 || largest > target) {
            return T1;
        }
    }
}

int LcdStartT1(std::uint32_t target) {
    int T1 = 1;
    for (;;) {
        const std::int64_t largest = LcdCount(T1, 255, 255, 255, 0);
        T1 += 10;
        if (T1 > 251 || largest > target) {
            // An 8-bit counter holds no more than 255.
            return std::min(T1, 255);
        }
    }
}

namespace {

// The LED search for any coefficients (used for both bands).
std::optional<TTimingSet> SearchLedFormula(std::uint32_t target, const TLedFormula& f) {
    // For fixed T1 the count is base + step*T2 + (3*T3 + Z): the largest fitting T2 leaves the
    // smallest tail, and within the tail the largest T3 and then the smallest Z follow directly.
    const std::int64_t step = 3 * f.A;
    assert(step > 0);
    for (int T1 = LedStartT1(f, target); T1 >= 1; --T1) {
        const std::int64_t rest = target - LedCount(f, T1, 0, 0, 0);
        if (rest - kLedTailMin < step) {
            continue; // not even T2 = 1 fits
        }
        const std::int64_t T2 = std::min<std::int64_t>(255, (rest - kLedTailMin) / step);
        const std::int64_t tail = rest - step * T2;
        if (tail > kLedTailMax) {
            // Smaller T2 only make the tail larger. With T2 at 255 every lower T1 leaves a
            // larger rest for the same T2, so none of them fits either.
            if (T2 == 255) {
                return std::nullopt;
            }
            continue;
        }
        const std::int64_t T3 = std::min<std::int64_t>(255, tail / 3);
        return MakeSet(T1, T2, T3, 0, tail - 3 * T3);
    }
    return std::nullopt;
}

} // namespace

std::optional<TTimingSet> SearchLedTiming(std::uint32_t target, const TProjectInfo& row) {
    // An LCD row has no LED loop (its coefficients are 0): nothing can match.
    if (row.family != TProjectFamily::Led) {
        return std::nullopt;
    }
    return SearchLedFormula(target, FirstBandFormula(row));
}

std::optional<TTimingSet> SearchSecondBandTiming(std::uint32_t target, const TProjectInfo& row) {
    if (!row.secondBand) {
        return std::nullopt;
    }
    return SearchLedFormula(target, SecondBandFormula(*row.secondBand));
}

std::optional<TTimingSet> SearchLcdTiming(std::uint32_t target) {
    // For fixed T1 and T2 the count is T3*Q + 5 + (9*T4 + Z) with Q = T2*(9*T1 + 4) + 4: the
    // smallest T3 that leaves a reachable tail wins, and the tail fixes T4 and Z.
    const std::int64_t low = std::int64_t{target} - 5 - kLcdTailMax;  // least T3*Q
    const std::int64_t high = std::int64_t{target} - 5 - kLcdTailMin; // greatest T3*Q
    // Beyond the largest count no candidate reaches the target, whatever the start.
    if (high < 1 || target > LcdCount(255, 255, 255, 255, 8)) {
        return std::nullopt;
    }
    for (int T1 = LcdStartT1(target); T1 >= 1; --T1) {
        const std::int64_t P = 9 * std::int64_t{T1} + 4;
        // Skip the T2 whose Q is too small even with T3 = 255.
        const std::int64_t leastQ = low <= 0 ? 1 : (low + 254) / 255;
        std::int64_t T2 = leastQ - 4 <= P ? 1 : (leastQ - 4 + P - 1) / P;
        for (; T2 <= 255; ++T2) {
            const std::int64_t Q = T2 * P + 4;
            if (Q > high) {
                break; // larger T2 only make Q larger
            }
            const std::int64_t T3 = low <= Q ? 1 : (low + Q - 1) / Q;
            if (T3 > 255 || T3 * Q > high) {
                continue;
            }
            const std::int64_t tail = std::int64_t{target} - 5 - T3 * Q;
            return MakeSet(T1, T2, T3, tail / 9, tail % 9);
        }
    }
    return std::nullopt;
}

} // namespace cadrimo
