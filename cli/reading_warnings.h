#pragma once

#include "calc/run/calc_request.h"

#include <string>
#include <vector>

namespace cadrimo {

struct TRequestField;

// A number field whose text reads otherwise than it looks.
struct TReadingWarning {
    const TRequestField* field;
    // "\"455kHz\" is read as 455 (the letters are left out)": the text quoted as one line.
    std::string text;
};

// The warnings of the request's number fields, in the order of kRequestFields. The predivider
// has none: a text it cannot read ends the run with a notice.
std::vector<TReadingWarning> ReadingWarnings(const TCalcRequest& request);

// Each warning on standard error, "cadrimo-calc: warning: --if: ...".
void PrintReadingWarnings(const std::vector<TReadingWarning>& warnings);

} // namespace cadrimo
