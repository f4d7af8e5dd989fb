#pragma once

#include "calc/calc_error.h"
#include "calc/run/calc_request.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace cadrimo {

// One text field of the request, and its name in each front end.
struct TRequestField {
    std::string TCalcRequest::*text;
    std::string_view control;     // the window's and the page's field
    std::string_view option;      // cadrimo-calc's option without its "--"; the page's link key
    std::string_view jsonKey;     // its key in the inputs of cadrimo-calc's JSON document
    std::string_view description; // what cadrimo-calc's help says of the option
    bool setByProject;            // choosing a project sets it; its default is the project's
};

// The request's text fields, in the order the help and the JSON document list them. Every front
// end builds its fields, options, keys and links from this table.
inline constexpr std::array<TRequestField, 7> kRequestFields{{
    {&TCalcRequest::xtalText, "edtXtal", "xtal", "xtal", "Crystal frequency [MHz]", false},
    {&TCalcRequest::ifText, "edtIF", "if", "if", "IF [MHz]", false},
    {&TCalcRequest::predividerText, "lbledtDivide", "predivider", "predivider",
     "Predivider ratio (default: the project's)", true},
    {&TCalcRequest::expectedText, "edtExpected", "expected", "expected",
     "VHF band: expected reading", false},
    {&TCalcRequest::observedText, "edtObserved", "observed", "observed",
     "VHF band: observed reading", false},
    {&TCalcRequest::expectedUText, "edtExpectedU", "expected-uhf", "expectedUhf",
     "UHF band: expected reading", false},
    {&TCalcRequest::observedUText, "edtObservedU", "observed-uhf", "observedUhf",
     "UHF band: observed reading", false},
}};

// The index in kRequestFields of the field that holds `text`; kRequestFields.size() for a text
// that is no field.
constexpr std::size_t FieldIndex(std::string TCalcRequest::*text) {
    std::size_t i = 0;
    while (i < kRequestFields.size() && kRequestFields[i].text != text) {
        ++i;
    }
    return i;
}

// The field at `index` of kRequestFields; null past its end.
constexpr const TRequestField* FieldAt(std::size_t index) {
    return index < kRequestFields.size() ? &kRequestFields[index] : nullptr;
}

// The field an error comes from; null where it comes from none or from several at once.
inline const TRequestField* InputOf(const TCalcError& error) {
    const auto input = error.Input();
    return input ? FieldAt(*input) : nullptr;
}

} // namespace cadrimo
