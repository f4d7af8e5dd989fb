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
    {"AllLED", 329116},     {"2dotLED", 281486},  {"8digitLED", 1688394},
    {"SecondBand", 730918}, {"AllLCD", 30391142},
};

} // namespace cadrimo::bench
