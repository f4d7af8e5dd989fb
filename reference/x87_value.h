#pragma once

#include "calc/extended_product.h"

#include <cfloat>

namespace cadrimo {

#if LDBL_MANT_DIG == 64
// The hardware's own extended value, for checks against the x87 unit where long double is it.
TExtended FromX87(long double value);
#endif

} // namespace cadrimo
