#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace cadrimo {

// What a second line of an error says, where the text alone does not tell why: the name it is
// about (a link, say) and what it says of it.
struct TErrorCause {
    std::string name;
    std::string text;
};

// The one error type of a run: it ends the run and its text is shown to the user as it stands.
// Text() keeps the whole text; what() stops at a NUL byte, which a field text may hold. An error
// about an include file or the run's folder names it beside the text, never inside it, so that
// the text stays exactly the one the user knows.
class TCalcError : public std::runtime_error {
public:
    // `file`: the include file the error is about, if any.
    explicit TCalcError(const std::string& text, std::string file = {})
        : std::runtime_error(text), text_(text), path_(std::move(file)) {}
    // An error about the run's folder as a whole, not one file in it.
    static TCalcError ForFolder(const std::string& text, std::string folder) {
        TCalcError error(text, std::move(folder));
        error.namesFolder_ = true;
        return error;
    }

    const std::string& Text() const noexcept { return text_; }
    // The include file the error is about, as the run names it (its folder joined with its
    // name), or the folder where NamesFolder(); empty for every other error.
    const std::string& Path() const noexcept { return path_; }
    bool NamesFolder() const noexcept { return namesFolder_; }
    // The input the error comes from, where it comes from one field of the request: that
    // field's index in the run's table of fields (kRequestFields, calc/run/request_fields.h),
    // so that a front end can name the field or put the focus into it. Set by the run.
    std::optional<std::size_t> Input() const noexcept { return input_; }
    void SetInput(std::size_t field) noexcept { input_ = field; }
    // Why, beside the text, where the one who raised it knows more than the text says.
    const std::optional<TErrorCause>& Cause() const noexcept { return cause_; }
    // This error, with `cause` (none: without one).
    TCalcError WithCause(std::optional<TErrorCause> cause) && {
        cause_ = std::move(cause);
        return std::move(*this);
    }

private:
    std::string text_;
    std::string path_;
    bool namesFolder_ = false;
    std::optional<std::size_t> input_;
    std::optional<TErrorCause> cause_;
};

inline constexpr const char* kIntegerOverflow = "Integer overflow";
inline constexpr const char* kRangeCheckError = "Range check error";
inline constexpr const char* kInvalidFloatingPointOperation = "Invalid floating point operation";
inline constexpr const char* kFloatingPointOverflow = "Floating point overflow";
inline constexpr const char* kFileAccessDenied = "File access denied";
inline constexpr const char* kNotARegularFile = "Not a regular file";
// Another program holds the file open and lets no one remove it (Windows).
inline constexpr const char* kFileInUse = "in use by another program";

// "'<text>' is not a valid integer value"
std::string NotValidIntegerText(const std::string& text);

} // namespace cadrimo
