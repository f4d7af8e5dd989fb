#pragma once

#include <cstdint>

namespace cadrimo {

// Loop constants of one search result. LED results leave T4 at 0.
struct TTimingSet {
    std::uint8_t T1 = 0;
    std::uint8_t T2 = 0;
    std::uint8_t T3 = 0;
    std::uint8_t T4 = 0;
    std::uint8_t Z = 0;

    friend bool operator==(const TTimingSet&, const TTimingSet&) = default;
};

} // namespace cadrimo
