/*
 * Turns paths into the text that tells the user where include files went or could not go.
 * FolderText gives a folder its displayed form, and the other functions build their lines on it,
 * so a folder reads alike in each of them.
 */
#include "ui/win32/folder_text.h"

#include <algorithm>
#include <utility>

namespace cadrimo::win32 {

std::wstring FolderText(const std::filesystem::path& folder) {
    if (folder.is_absolute()) {
        return folder.wstring();
    }
    const std::wstring workingDir = std::filesystem::current_path().wstring();
    return folder.empty() || folder == "." ? workingDir : workingDir + L"\\" + folder.wstring();
}

std::wstring WrittenFilesText(const std::vector<std::filesystem::path>& files) {
    std::vector<std::pair<std::wstring, std::wstring>> folders;
    for (const std::filesystem::path& file : files) {
        const std::wstring folder = FolderText(file.parent_path());
        // A linear search in a vector keeps the folders in the order they first appear, where a
        // map would sort them. Files b\x.inc, a\y.inc, b\z.inc give two lines, b's first, with
        // "x.inc, z.inc".
        auto it = std::find_if(folders.begin(), folders.end(),
                               [&](const auto& entry) { return entry.first == folder; });
        if (it == folders.end()) {
            it = folders.insert(folders.end(), {folder, {}});
        } else {
            it->second += L", ";
        }
        it->second += file.filename().wstring();
    }
    std::wstring lines;
    for (const auto& [folder, names] : folders) {
        lines += (lines.empty() ? L"" : L"\n") + (L"Written to " + folder + L": " + names);
    }
    return lines;
}

std::wstring NotWrittenText(const std::filesystem::path& file) {
    return L"Not written to " + FolderText(file.parent_path()) + L": " + file.filename().wstring();
}

std::wstring NotWrittenFolderText(const std::filesystem::path& folder) {
    return L"Not written to " + FolderText(folder);
}

} // namespace cadrimo::win32
