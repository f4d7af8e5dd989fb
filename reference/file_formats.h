#pragma once

// The include files as the rules write them, byte for byte, apart from the core's writers.

#include "calc/project_table.h"

#include <string>
#include <vector>

namespace cadrimo::reference {

// The files' names as the rules give them, spelled here apart from the program's table.
inline const std::string kIfTableName = "iftable.inc";
inline const std::string kLedTimingName = "t1234led.inc";
inline const std::string kLedDelayName = "z4led.inc";
inline const std::string kSecondBandName = "t123uled.inc";
inline const std::string kLcdTimingName = "t1234lcd.inc";
inline const std::string kLcdDelayName = "z4lcd.inc";

inline const std::string kRetlwHead = "           retlw      0";
inline const std::string kEquMiddle = "          equ       .";
inline const std::string kNopLine = "          nop";

// The lines, each ended by CR LF.
std::string Lines(const std::vector<std::string>& lines);

// "; IF: " with the IF as printf's "%9.6f", then the scaled IF's three bytes as retlw lines.
std::string IfTableFile(double ifMHz, TIfUnit unit);
// <prefix>1, <prefix>2, ... equ the values.
std::string EquFile(const std::string& prefix, const std::vector<int>& values);
// Z nop lines.
std::string NopFile(int Z);

} // namespace cadrimo::reference
