#include "reference/quick_search.h"

#include "reference/literal_search.h"

#include <algorithm>

namespace cadrimo::reference {

namespace {

TTimingSet Set(std::int64_t T1, std::int64_t T2, std::int64_t T3, std::int64_t T4, std::int64_t Z) {
    const auto byte = [](std::int64_t v) { return static_cast<std::uint8_t>(v); };
    return TTimingSet{byte(T1), byte(T2), byte(T3), byte(T4), byte(Z)};
}

} // namespace

std::optional<TTimingSet> QuickLedSearch(std::uint32_t target, const TLedFormula& f) {
    for (int T1 = literal::LedStart(f, target); T1 >= 1; --T1) {
        for (int T2 = 255; T2 >= 1; --T2) {
            // What 3*T3 + Z has to make up; the largest T3 comes first, then the smallest Z.
            const std::int64_t rest = std::int64_t{target} - literal::LedCandidate(f, T1, T2, 0, 0);
            if (rest < 3) {
                continue;
            }
            const std::int64_t T3 = std::min<std::int64_t>(255, rest / 3);
            const std::int64_t Z = rest - 3 * T3;
            if (Z <= 8) {
                return Set(T1, T2, T3, 0, Z);
            }
        }
    }
    return std::nullopt;
}

std::optional<TTimingSet> QuickLcdSearch(std::uint32_t target) {
    // 9*T4 + Z takes each value from 9 to 2303 exactly once.
    const std::int64_t rest = std::int64_t{target} - 5;
    for (int T1 = literal::LcdStart(target); T1 >= 1; --T1) {
        for (int T2 = 1; T2 <= 255; ++T2) {
            // The count grows by Q with each T3.
            const std::int64_t Q = std::int64_t{literal::LcdCandidate(T1, T2, 1, 0, 0)} - 5;
            // Every smaller T3 leaves more than 2303 for 9*T4 + Z.
            for (std::int64_t T3 = std::max<std::int64_t>(1, (rest - 2303) / Q); T3 <= 255; ++T3) {
                const std::int64_t tail = rest - T3 * Q;
                if (tail < 9) {
                    break;
                }
                if (tail <= 2303) {
                    return Set(T1, T2, T3, tail / 9, tail % 9);
                }
            }
        }
    }
    return std::nullopt;
}

} // namespace cadrimo::reference
