#pragma once

#include <stdexcept>
#include <string>

namespace cadrimo {

// The one error type of a run: it ends the run and its text is shown to the user as it stands.
// Text() keeps the whole text; what() stops at a NUL byte, which a field text may hold.
class TCalcError : public std::runtime_error {
public:
    explicit TCalcError(const std::string& text) : std::runtime_error(text), text_(text) {}

    const std::string& Text() const noexcept { return text_; }

private:
    std::string text_;
};

inline constexpr const char* kIntegerOverflow = "Integer overflow";
inline constexpr const char* kRangeCheckError = "Range check error";
inline constexpr const char* kInvalidFloatingPointOperation = "Invalid floating point operation";
inline constexpr const char* kFloatingPointOverflow = "Floating point overflow";
inline constexpr const char* kFileAccessDenied = "File access denied";

// "'<text>' is not a valid integer value"
std::string NotValidIntegerText(const std::string& text);

} // namespace cadrimo
