#pragma once

#include "calc/project_table.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cadrimo::test_support {

// One Calculate in the window, the same on Linux and on Windows: the project chosen, the fields
// typed over, and whether another run holds the folder meanwhile.
struct TWindowCase {
    std::string name;
    int project;
    std::vector<std::pair<std::string_view, std::string>> texts;
    bool held = false;
};

// Every project, of every family, the two-band ones with their second band; a notice of bad
// input, an implausible ratio, a number out of range, and a held folder.
inline std::vector<TWindowCase> WindowCases() {
    std::vector<TWindowCase> cases;
    cases.reserve(kProjectCount + 4);
    for (int project = 0; project < kProjectCount; ++project) {
        cases.push_back(
            {"project " + std::to_string(project), project, {{"edtObservedU", "1000100"}}});
    }
    cases.push_back({"notice", 0, {{"edtXtal", "abc"}}});
    cases.push_back({"implausible ratio", 0, {{"edtObserved", "2000000"}}});
    cases.push_back({"range error", 0, {{"edtIF", std::string(300, '1')}}});
    cases.push_back({"held folder", 0, {}, true});
    return cases;
}

// Where a box names the case's folder, the comparison puts this in its place.
inline constexpr std::string_view kFolderPlaceholder = "@FOLDER@";

} // namespace cadrimo::test_support
