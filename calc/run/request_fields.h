#pragma once

#include "calc/run/calc_request.h"

#include <array>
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

} // namespace cadrimo
