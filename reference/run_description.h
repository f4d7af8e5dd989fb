#pragma once

// Runs and requests as text, for failure messages and for comparing a run with its prediction.

#include "calc/run/calc_request.h"
#include "reference/run_record.h"

#include <string>
#include <string_view>

namespace cadrimo::reference {

// `bytes` as a C string literal.
std::string QuoteBytes(std::string_view bytes);
// The operation's name with the result it shows: "ShowTimingFields 11 10 240 203 Z8".
std::string CallLine(const TWindowEvent& event);
// The request's fields as C string literals, one per line.
std::string DescribeRequest(const TCalcRequest& request);
// The record one item per line: window operations (notices with their texts), the error, then
// the files.
std::string DescribeRecord(const TRunRecord& record);

} // namespace cadrimo::reference
