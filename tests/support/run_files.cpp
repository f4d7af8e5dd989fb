/*
 * Lists a project's file names by its number, which FindProject must know, as the result is
 * dereferenced unchecked.
 */
#include "support/run_files.h"

namespace cadrimo::test_support {

std::vector<std::string> FilesOf(int project, TFileBand last) {
    return IncludeFileNamesOf(*FindProject(project), last);
}

} // namespace cadrimo::test_support
