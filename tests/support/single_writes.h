#pragma once

#include "output/include_file_table.h"

#include <filesystem>
#include <string>
#include <vector>

namespace cadrimo::test_support {

// One write each, as a run makes it, without a run around it.

// Replaces `file` with `lines` after following its links as a run would.
void WriteTextFile(const std::filesystem::path& file, const std::vector<std::string>& lines);

// The files project `project` has at `band`, written from `source` into `dir` (empty: the
// current working directory).
void WriteIncludeFiles(int project, TFileBand band, const TLineSource& source,
                       const std::filesystem::path& dir = {});

} // namespace cadrimo::test_support
