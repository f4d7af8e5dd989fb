#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace cadrimo {

// The one error type of a run: it ends the run and its text is shown to the user as it stands.
// Text() keeps the whole text; what() stops at a NUL byte, which a field text may hold. An error
// about an include file names that file beside the text, never inside it, so that the text stays
// exactly the one the user knows.
class TCalcError : public std::runtime_error {
public:
    explicit TCalcError(const std::string& text, std::string file = {})
        : std::runtime_error(text), text_(text), file_(std::move(file)) {}

    const std::string& Text() const noexcept { return text_; }
    // The include file the error is about, as the run names it (its folder joined with its
    // name); empty for every other error.
    const std::string& File() const noexcept { return file_; }

private:
    std::string text_;
    std::string file_;
};

inline constexpr const char* kIntegerOverflow = "Integer overflow";
inline constexpr const char* kRangeCheckError = "Range check error";
inline constexpr const char* kInvalidFloatingPointOperation = "Invalid floating point operation";
inline constexpr const char* kFloatingPointOverflow = "Floating point overflow";
inline constexpr const char* kFileAccessDenied = "File access denied";
inline constexpr const char* kNotARegularFile = "Not a regular file";

// "'<text>' is not a valid integer value"
std::string NotValidIntegerText(const std::string& text);

} // namespace cadrimo
