#pragma once

// The distinct search formulas, each with its fast and its literal search, shared by the
// benchmark and the sweep that finds each fast search's slowest target.

#include "reference/literal_search.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cadrimo::bench {

namespace literal = reference::literal;

using TFastSearch = std::function<std::optional<TTimingSet>(std::uint32_t)>;
using TLiteralSearch = std::function<literal::TLiteralResult(std::uint32_t)>;

struct TFormula {
    std::string name;
    TFastSearch fast;
    TLiteralSearch literal;
    std::uint32_t smallest; // smallest count the loop reaches
    std::uint32_t largest;  // largest count the search can reach
};

// One formula per distinct set of coefficients: rows 0 to 3 and 6 to 8 share those of All LED.
const std::vector<TFormula>& Formulas();

} // namespace cadrimo::bench
