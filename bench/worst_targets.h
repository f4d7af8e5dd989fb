#pragma once

// The slowest target of each fast search, found by bench/worst_target_sweep (the method and
// the machine are in bench/README.md). Sweep again after changing a search.

#include <cstdint>
#include <string_view>

namespace cadrimo::bench {

struct TWorstTarget {
    std::string_view formula;
    std::uint32_t target;
};

inline constexpr TWorstTarget kWorstTargets[] = {
    {"AllLED", 375165},     {"2dotLED", 357342},  {"8digitLED", 1606078},
    {"SecondBand", 574879}, {"AllLCD", 37045817},
};

} // namespace cadrimo::bench
