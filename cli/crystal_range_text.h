#pragma once

#include "calc/crystal_range.h"

#include <cstdint>
#include <string>

namespace cadrimo {

// A crystal in MHz as the user types it: "0.5", "7.22375", "20".
std::string MHzText(std::uint32_t hz);

// After a band that found no constants: for which crystals it does at ratio 1, for example
// "8 digit LED finds constants for Xtal from 0.5 to 7.22375 MHz at ratio 1".
std::string CrystalRangeLine(const TProjectInfo& row, int band, std::int32_t N);

} // namespace cadrimo
