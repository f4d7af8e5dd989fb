#pragma once

#include "calc/project_table.h"
#include "calc/timing_set.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace cadrimo {

inline constexpr const char* kIfTableFile = "iftable.inc";
inline constexpr const char* kLedTimingFile = "t1234led.inc";
inline constexpr const char* kLedDelayFile = "z4led.inc";
inline constexpr const char* kSecondBandFile = "t123uled.inc";
inline constexpr const char* kLcdTimingFile = "t1234lcd.inc";
inline constexpr const char* kLcdDelayFile = "z4lcd.inc";
inline constexpr std::array<const char*, 6> kIncludeFileNames{
    kIfTableFile, kLedTimingFile, kLedDelayFile, kSecondBandFile, kLcdTimingFile, kLcdDelayFile};

// The scaled IF the firmware's table holds: IF x 100000 in the 10 Hz unit, (IF / 100) x 100000
// in the 1 kHz unit, rounded like a target count (and failing like one).
std::uint32_t ScaledIf(double ifMHz, TIfUnit unit);

// The lines of each file, without line ends.
std::vector<std::string> IfTableLines(double ifMHz, TIfUnit unit);
std::vector<std::string> LedTimingLines(const TTimingSet& set, bool twoBand);
std::vector<std::string> SecondBandLines(const TTimingSet& set);
std::vector<std::string> LcdTimingLines(const TTimingSet& set);
std::vector<std::string> DelayLines(const TTimingSet& set);

class TIncludeFolder;

// Each writes its files into `folder`, one after the other, each replaced whole; a value that
// fails its check fails before its file is touched.
void WriteIfTable(double ifMHz, TIfUnit unit, TIncludeFolder& folder);
void WriteLedTimingFiles(const TTimingSet& set, bool twoBand, TIncludeFolder& folder);
void WriteSecondBandFile(const TTimingSet& set, TIncludeFolder& folder);
void WriteLcdTimingFiles(const TTimingSet& set, TIncludeFolder& folder);

} // namespace cadrimo
