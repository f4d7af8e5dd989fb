#pragma once

#include "calc/project_table.h"
#include "output/include_files.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace cadrimo {

inline constexpr const char* kIfTableFile = "iftable.inc";
inline constexpr const char* kLedTimingFile = "t1234led.inc";
inline constexpr const char* kLedDelayFile = "z4led.inc";
inline constexpr const char* kSecondBandFile = "t123uled.inc";
inline constexpr const char* kLcdTimingFile = "t1234lcd.inc";
inline constexpr const char* kLcdDelayFile = "z4lcd.inc";

// When a run writes a file: the IF table before the bands, the others with their band's result.
enum class TFileBand { BeforeBands, First, Second };

struct TIncludeFile {
    const char* name;
    std::optional<TProjectFamily> family; // none: every family
    TFileBand band;                       // Second: only a two-band row has it
    TLinesOf lines;
};

// Every include file, in the order a run writes them; the writer, the reports, the cleanup of
// leftovers and the tests all take the files from here.
inline constexpr auto kIncludeFiles = std::to_array<TIncludeFile>({
    {kIfTableFile, std::nullopt, TFileBand::BeforeBands, IfTableLines},
    {kLedTimingFile, TProjectFamily::Led, TFileBand::First, LedTimingLines},
    {kLedDelayFile, TProjectFamily::Led, TFileBand::First, DelayLines},
    {kSecondBandFile, TProjectFamily::Led, TFileBand::Second, SecondBandLines},
    {kLcdTimingFile, TProjectFamily::Lcd, TFileBand::First, LcdTimingLines},
    {kLcdDelayFile, TProjectFamily::Lcd, TFileBand::First, DelayLines},
});

inline constexpr std::array<const char*, kIncludeFiles.size()> kIncludeFileNames = [] {
    std::array<const char*, kIncludeFiles.size()> names{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i] = kIncludeFiles[i].name;
    }
    return names;
}();

// Whether a run of `row` writes `file`.
bool RowHasFile(const TProjectInfo& row, const TIncludeFile& file);

// The names of the files a run of `row` writes when its bands up to `last` are solved, in the
// order it writes them.
std::vector<std::string> IncludeFileNamesOf(const TProjectInfo& row,
                                            TFileBand last = TFileBand::Second);

class TIncludeFolder;

// Writes the files `row` has at `band` into `folder`, one after the other, each replaced whole;
// a value that fails its check fails before its file is touched.
void WriteIncludeFiles(const TProjectInfo& row, TFileBand band, const TLineSource& source,
                       TIncludeFolder& folder);

} // namespace cadrimo
