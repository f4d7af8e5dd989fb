#pragma once

#include "calc/run/calc_request.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace cadrimo::fuzzing {

// The layout of a fuzz input:
//   byte 0     the project index, -2 + byte % 15 (so -2 to 12; -2 when the input is empty)
//   byte 1     the predivider check's decimal separator: ',' when odd, '.' when even or missing
//   the rest   the seven field texts in request order: crystal, IF, predivider, expected,
//              observed, expected UHF, observed UHF.
// A text ends at a backslash followed by any byte but a backslash (both are consumed), after
// kMaxFuzzTextLength characters, or at the end of the input; a doubled backslash stands for one
// backslash, a lone backslash at the very end for itself. Texts the input does not reach are
// empty.
// Room for 256 characters of four UTF-8 bytes each, one more than a field may hold.
inline constexpr std::size_t kMaxFuzzTextLength = 1100;
inline constexpr int kLowestFuzzIndex = -2;
inline constexpr int kFuzzIndexCount = 15;

TCalcRequest DecodeRequest(const std::uint8_t* data, std::size_t size);

// The input that DecodeRequest turns back into `request`. The index must lie in -2..12 and
// every text must be at most kMaxFuzzTextLength characters long.
std::string EncodeRequest(const TCalcRequest& request);

} // namespace cadrimo::fuzzing
