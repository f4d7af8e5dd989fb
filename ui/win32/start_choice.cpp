/*
 * Turns the command line's arguments into a start folder, a wish to be asked for one, or the
 * reason not to start. ChooseStart sorts options from folders and leaves a single folder argument
 * to FromFolderArgument, which looks it up on disk.
 */
#include "ui/win32/start_choice.h"

#include <system_error>

namespace cadrimo::win32 {

namespace {

TStartChoice FromFolderArgument(const std::wstring& argument) {
    const std::filesystem::path given(argument);
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(given, error);
    if (std::filesystem::is_directory(status)) {
        return {given, {}, false, {}};
    }
    // The path is made absolute first because a bare name has no parent: "a.inc" in the working
    // directory C:\fw gives C:\fw.
    if (std::filesystem::exists(status)) {
        // A file dropped on the program stands for its folder.
        const std::filesystem::path folder = std::filesystem::absolute(given, error).parent_path();
        return {folder, given.filename(), false, {}};
    }
    return {{}, {}, false, L"the folder '" + argument + L"' does not exist"};
}

} // namespace

TStartChoice ChooseStart(const std::vector<std::wstring>& arguments) {
    bool ask = false;
    std::vector<std::wstring> folders;
    for (const std::wstring& argument : arguments) {
        if (argument == L"--ask-folder") {
            // Only noted here, as a DIR may still follow; with one, as in "--ask-folder C:\fw",
            // the folder wins and `ask` stays false.
            ask = true;
        } else if (argument.starts_with(L"-") && argument.size() > 1) {
            // A lone "-" is not an option and counts as a folder name.
            return {{}, {}, false, L"unknown option '" + argument + L"'"};
        } else {
            folders.push_back(argument);
        }
    }
    if (folders.size() > 1) {
        return {{}, {}, false, L"only one folder can be given"};
    }
    if (folders.empty()) {
        return {{}, {}, ask, {}};
    }
    return FromFolderArgument(folders.front());
}

} // namespace cadrimo::win32
