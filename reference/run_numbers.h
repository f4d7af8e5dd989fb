#pragma once

// The numbers of a run as the rules read and work them out, apart from the core's code.

#include "calc/project_table.h"

#include <cstdint>
#include <string>

namespace cadrimo::reference {

// An error of the predicted run. It keeps its whole text: what() of an exception stops at the
// first NUL, and the predivider's text may hold one.
struct TPredictedError {
    std::string text;
    std::string input = {}; // the option of the field it comes from, empty for none
};

// A numeric field: digits and points are kept, a comma counts as a point, everything else is
// dropped; a second point ends the number, the first point then being left out. More than 255
// characters: "Range check error".
double ReadField(const std::string& text);

// Trimmed of blanks and control characters, nothing but digits and at most one separator.
bool PredividerPasses(const std::string& text, char separator);
// Leading blanks skipped, then digits only, up to 2147483647.
std::int32_t PredividerValue(const std::string& text);

// expected / observed, 1 when nothing was observed.
double Ratio(double expected, double observed);
// The row's K, or N x 25000 for the rows that take it from the predivider.
std::int32_t Multiplier(const TProjectInfo& row, std::int32_t N);
// The rounding of the core, its errors taken over.
std::uint32_t Rounded(long double value);
// multiplier x xtal x ratio in the hardware's extended precision, unrounded.
long double TargetValue(std::int32_t multiplier, double xtal, double ratio);
// multiplier x xtal x ratio, rounded.
std::uint32_t TargetCount(std::int32_t multiplier, double xtal, double ratio);
// (count - exact) / exact in millionths.
long double RoundingPpm(std::uint32_t count, long double exact);

} // namespace cadrimo::reference
