#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace cadrimo::win32 {

// A run's folder as the boxes show it: made absolute against the working directory, without
// lexical cleaning ("lnk\.." is where the system went).
std::wstring FolderText(const std::filesystem::path& folder);

// Where a run's include files went: "Written to C:\fw\counter: iftable.inc, t1234led.inc", one
// line per folder in the order the files were written; empty when none was.
std::wstring WrittenFilesText(const std::vector<std::filesystem::path>& files);

// The same for the file an error is about: "Not written to C:\fw\counter: z4led.inc", and for a
// folder a run could not write into at all: "Not written to C:\fw\counter".
std::wstring NotWrittenText(const std::filesystem::path& file);
std::wstring NotWrittenFolderText(const std::filesystem::path& folder);

} // namespace cadrimo::win32
