#pragma once

#include "calc/extended_product.h"

#include <string>

namespace cadrimo {

// The value in printf's "%.6f": the exact value rounded to six decimals, halves to even, with a
// point whatever the process locale is. "-" for a negative value, "inf" for one that is not
// finite.
std::string FixedSixDecimals(const TExtended& value);

} // namespace cadrimo
