/*
 * Finds timing values by trying every combination in a fixed order and counting the candidates up
 * to the first match. A coarse scan picks the T1 to start from, then nested loops compare each
 * count with the target. The LED search runs in one thread; the LCD search treats each T1 as a
 * slice that several threads can take. The visited totals are computed from the loop positions, so
 * the kPer constants must agree with the loop bounds.
 */
#include "reference/literal_search.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace cadrimo::reference::literal {

namespace {

// Z runs from 0 to 8, nine candidates for each T3. Each constant below multiplies in one more
// 255-step loop, so one LED T1 holds 585225 candidates.
constexpr std::uint64_t kPerT3 = 9;
constexpr std::uint64_t kPerT2 = 255 * kPerT3;
constexpr std::uint64_t kPerT1Led = 255 * kPerT2;
constexpr std::uint64_t kPerT4 = 9;
constexpr std::uint64_t kPerT3Lcd = 255 * kPerT4;
constexpr std::uint64_t kPerT2Lcd = 255 * kPerT3Lcd;
// 149232375 candidates, the unit in which SearchLcd applies its limit.
constexpr std::uint64_t kPerT1Lcd = 255 * kPerT2Lcd;

// The loops count with unsigned values, as the 8-bit counters and the 32-bit count do.
using Count = std::uint32_t;

struct TCoefficients {
    Count A, B, C, D, E, G;
};

TCoefficients Unsigned(const TLedFormula& f) {
    // The cast wraps modulo 2^32, and so does the arithmetic done with the results.
    const auto u = [](std::int64_t v) { return static_cast<Count>(v); };
    return TCoefficients{u(f.A), u(f.B), u(f.C), u(f.D), u(f.E), u(f.G)};
}

Count Led(const TCoefficients& f, Count T1, Count T2, Count T3, Count Z) {
    return f.A * (f.B * (f.D * T1 + f.C) + f.E + 3 * T2) + f.G + 3 * T3 + Z;
}

Count Lcd(Count T1, Count T2, Count T3, Count T4, Count Z) {
    return T3 * (T2 * (9 * T1 + 4) + 4) + 5 + 9 * T4 + Z;
}

Count U(int v) {
    return static_cast<Count>(v);
}

TTimingSet MakeSet(Count T1, Count T2, Count T3, Count T4, Count Z) {
    return TTimingSet{static_cast<std::uint8_t>(T1), static_cast<std::uint8_t>(T2),
                      static_cast<std::uint8_t>(T3), static_cast<std::uint8_t>(T4),
                      static_cast<std::uint8_t>(Z)};
}

} // namespace

std::uint32_t LedCandidate(const TLedFormula& f, int T1, int T2, int T3, int Z) {
    return Led(Unsigned(f), U(T1), U(T2), U(T3), U(Z));
}

std::uint32_t LcdCandidate(int T1, int T2, int T3, int T4, int Z) {
    return Lcd(U(T1), U(T2), U(T3), U(T4), U(Z));
}

// The step comes before the test, so the result is 10 above the last T1 tried: at least 11 and at
// most 251.
int LedStart(const TLedFormula& formula, std::uint32_t target) {
    const TCoefficients f = Unsigned(formula);
    Count T1 = 1;
    for (;;) {
        const Count count = Led(f, T1, 255, 255, 0);
        T1 += 10;
        if (T1 > 250 || count > target) {
            return static_cast<int>(T1);
        }
    }
}

// For target 1000000, T1 = 1 gives 848645 and T1 = 11 gives 6700895, which is over, so the scan
// returns 21. The last T1 tried is 251; the step to 261 is then cut to 255.
int LcdStart(std::uint32_t target) {
    Count T1 = 1;
    for (;;) {
        const Count count = Lcd(T1, 255, 255, 255, 0);
        T1 += 10;
        if (T1 > 251 || count > target) {
            return static_cast<int>(std::min<Count>(T1, 255));
        }
    }
}

TLiteralResult SearchLed(std::uint32_t target, const TLedFormula& formula) {
    const TCoefficients f = Unsigned(formula);
    const int start = LedStart(formula, target);
    // The counters are unsigned, so the downward loops must end at 1: a test for >= 0 would never
    // fail.
    for (Count T1 = U(start); T1 >= 1; --T1) {
        for (Count T2 = 255; T2 >= 1; --T2) {
            for (Count T3 = 255; T3 >= 1; --T3) {
                for (Count Z = 0; Z <= 8; ++Z) {
                    if (Led(f, T1, T2, T3, Z) == target) {
                        // Full T1, T2 and T3 blocks already passed, plus the place within the
                        // current one. From start 21, a match at T1 = 20, T2 = 255, T3 = 254, Z =
                        // 2 gives 585225 + 0 + 9 + 3 = 585237.
                        const std::uint64_t visited = (U(start) - T1) * kPerT1Led +
                                                      (255 - T2) * kPerT2 + (255 - T3) * kPerT3 +
                                                      Z + 1;
                        return {MakeSet(T1, T2, T3, 0, Z), start, visited};
                    }
                }
            }
        }
    }
    return {std::nullopt, start, LedCandidatesFrom(start)};
}

TLedFormula FirstBandCoefficients(const TProjectInfo& row) {
    return TLedFormula{row.A, row.B, row.C, row.D, row.E, row.G};
}

TLedFormula SecondBandCoefficients(const TSecondBand& band) {
    return TLedFormula{band.AU, band.BU, band.CU, 3, 6, 12};
}

TLiteralResult SearchFirstBand(std::uint32_t target, const TProjectInfo& row) {
    return SearchLed(target, FirstBandCoefficients(row));
}

TLiteralResult SearchSecondBand(std::uint32_t target, const TSecondBand& band) {
    return SearchLed(target, SecondBandCoefficients(band));
}

namespace {

// The first match within one T1 of the LCD loop, and the candidates visited up to it.
struct TSliceMatch {
    TTimingSet set;
    std::uint64_t visited;
};

std::optional<TSliceMatch> SearchLcdSlice(std::uint32_t target, Count T1) {
    for (Count T2 = 1; T2 <= 255; ++T2) {
        for (Count T3 = 1; T3 <= 255; ++T3) {
            for (Count T4 = 1; T4 <= 255; ++T4) {
                for (Count Z = 0; Z <= 8; ++Z) {
                    if (Lcd(T1, T2, T3, T4, Z) == target) {
                        // These loops count upwards, so the passed blocks are T2 - 1, T3 - 1 and
                        // T4 - 1; T2 = 1, T3 = 2, T4 = 3, Z = 4 gives 2295 + 18 + 5 = 2318.
                        const std::uint64_t visited =
                            (T2 - 1) * kPerT2Lcd + (T3 - 1) * kPerT3Lcd + (T4 - 1) * kPerT4 + Z + 1;
                        return TSliceMatch{MakeSet(T1, T2, T3, T4, Z), visited};
                    }
                }
            }
        }
    }
    return std::nullopt;
}

} // namespace

TLiteralResult SearchLcd(std::uint32_t target, std::uint64_t limit, unsigned threads) {
    const int start = LcdStart(target);
    // The slices the limit allows: T1 from the start down to `last`.
    const Count allowed = static_cast<Count>(std::min<std::uint64_t>(limit / kPerT1Lcd, U(start)));
    const Count last = U(start) - allowed + 1;

    // The T1 are handed out from the start down, so once a slice has a match every higher T1
    // has been taken: slices below the best match so far need not run.
    std::atomic<int> next{start};
    // 0 means no match yet, as a real T1 is at least 1.
    std::atomic<int> best{0};
    // Indexed by T1. Each T1 is handed out once, so no two threads write the same slot and no lock
    // is needed.
    std::vector<std::optional<TSliceMatch>> matches(U(start) + 1);
    const auto work = [&] {
        for (int T1 = next--; T1 >= static_cast<int>(last) && T1 > best; T1 = next--) {
            matches[U(T1)] = SearchLcdSlice(target, U(T1));
            if (matches[U(T1)]) {
                int seen = best;
                // Raises `best` but never lowers it: a failed exchange reloads `seen`, and the
                // loop ends if another thread has stored a higher T1.
                while (T1 > seen && !best.compare_exchange_weak(seen, T1)) {
                }
            }
        }
    };
    {
        // The jthreads join when this block closes, so `best` and `matches` are final before they
        // are read below.
        std::vector<std::jthread> pool;
        // Starts at 1 because the calling thread does a share itself; 0 threads therefore acts
        // like 1.
        for (unsigned k = 1; k < std::max(threads, 1u); ++k) {
            pool.emplace_back(work);
        }
        work();
    }

    if (const Count T1 = U(best); T1 != 0) {
        // Counts the higher slices in full, as a single thread would have visited them, and leaves
        // out lower slices that other threads had begun.
        const std::uint64_t before = (U(start) - T1) * kPerT1Lcd;
        return {matches[T1]->set, start, before + matches[T1]->visited};
    }
    // Values of T1 below `last` were left untried, so this is no proof that the target has no
    // solution.
    if (last > 1) {
        return {std::nullopt, start, allowed * kPerT1Lcd, false};
    }
    return {std::nullopt, start, LcdCandidatesFrom(start)};
}

std::uint64_t LedCandidatesFrom(int start) {
    return U(start) * kPerT1Led;
}

std::uint64_t LcdCandidatesFrom(int start) {
    return U(start) * kPerT1Lcd;
}

} // namespace cadrimo::reference::literal
