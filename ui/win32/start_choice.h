#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace cadrimo::win32 {

// What `cadrimo.exe [--ask-folder] [DIR]` asks for (its arguments without the program's name):
// the folder the files go into (none: the working directory), or, where DIR is a file, its
// folder with the file in `fromFile`; with --ask-folder and no DIR, `ask`: the first Calculate
// asks. Or, in `problem`, why the window must not start.
struct TStartChoice {
    std::filesystem::path dir;
    std::filesystem::path fromFile;
    bool ask = false;
    std::wstring problem;
};
TStartChoice ChooseStart(const std::vector<std::wstring>& arguments);

} // namespace cadrimo::win32
