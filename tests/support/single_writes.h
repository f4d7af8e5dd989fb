#pragma once

#include "calc/project_table.h"
#include "calc/timing_set.h"

#include <filesystem>
#include <string>
#include <vector>

namespace cadrimo::test_support {

// One write each, as a run makes it, without a run around it.

// Replaces `file` with `lines` after following its links as a run would.
void WriteTextFile(const std::filesystem::path& file, const std::vector<std::string>& lines);

// The include files' writers into `dir` (empty: the current working directory).
void WriteIfTable(double ifMHz, TIfUnit unit, const std::filesystem::path& dir = {});
void WriteLedTimingFiles(const TTimingSet& set, bool twoBand,
                         const std::filesystem::path& dir = {});
void WriteSecondBandFile(const TTimingSet& set, const std::filesystem::path& dir = {});
void WriteLcdTimingFiles(const TTimingSet& set, const std::filesystem::path& dir = {});

} // namespace cadrimo::test_support
