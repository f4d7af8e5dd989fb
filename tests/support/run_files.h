#pragma once

#include "output/include_file_table.h"

#include <string>
#include <vector>

namespace cadrimo::test_support {

// The names of the files a run of project `project` writes when its bands up to `last` are
// solved, in the order it writes them. Tests take a family's files from here; the names
// themselves are pinned once, in include_files_test.
std::vector<std::string> FilesOf(int project, TFileBand last = TFileBand::Second);

} // namespace cadrimo::test_support
