#pragma once

#include <functional>
#include <string>

namespace cadrimo::test_support {

// The whole text of the TCalcError that `body` throws, "" when it throws none.
std::string ErrorTextOf(const std::function<void()>& body);

} // namespace cadrimo::test_support
