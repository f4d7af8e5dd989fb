#pragma once

#include "calc/project_table.h"
#include "calc/timing_set.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cadrimo {

// What a file's lines are made from: the IF in the unit of the project's table for the IF table,
// a band's result for the others.
struct TLineSource {
    double ifMHz = 0;
    TIfUnit ifUnit = TIfUnit::TenHertz;
    TTimingSet set{};
    bool twoBand = false;
};

// The scaled IF the firmware's table holds: IF x 100000 in the 10 Hz unit, (IF / 100) x 100000
// in the 1 kHz unit, rounded like a target count (and failing like one).
std::uint32_t ScaledIf(double ifMHz, TIfUnit unit);

// The lines of each file, without line ends.
using TLinesOf = std::vector<std::string> (*)(const TLineSource& source);
std::vector<std::string> IfTableLines(const TLineSource& source);
std::vector<std::string> LedTimingLines(const TLineSource& source);
std::vector<std::string> SecondBandLines(const TLineSource& source);
std::vector<std::string> LcdTimingLines(const TLineSource& source);
std::vector<std::string> DelayLines(const TLineSource& source);

} // namespace cadrimo
