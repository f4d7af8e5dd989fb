#pragma once

#include <functional>
#include <string>

namespace cadrimo::testing {

// The whole text of the TCalcError that `body` throws, "" when it throws none.
std::string ErrorTextOf(const std::function<void()>& body);

} // namespace cadrimo::testing
