#pragma once

#include <stdexcept>
#include <string>

namespace cadrimo {

// The one error type of a run: it ends the run and its text is shown to the user as it stands.
class TCalcError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kIntegerOverflow = "Integer overflow";
inline constexpr const char* kRangeCheckError = "Range check error";
inline constexpr const char* kInvalidFloatingPointOperation = "Invalid floating point operation";
inline constexpr const char* kFloatingPointOverflow = "Floating point overflow";
inline constexpr const char* kFileAccessDenied = "File access denied";

// "'<text>' is not a valid integer value"
std::string NotValidIntegerText(const std::string& text);

} // namespace cadrimo
