#pragma once

#include "calc/calc_error.h"

#include <QString>

#include <filesystem>
#include <vector>

namespace cadrimo::ui {

// Where a run's include files went, as the informative text of its boxes says it:
// "Written to /srv/firmware/counter: iftable.inc, t1234led.inc, z4led.inc", one line per folder
// in the order the files were written; empty when none was. A bare name lies in `workingDir`.
QString WrittenFilesText(const std::vector<std::filesystem::path>& files,
                         const QString& workingDir);

// The same for the file an error is about: "Not written to /srv/firmware/counter: z4led.inc".
QString NotWrittenText(const std::filesystem::path& file, const QString& workingDir);

// A run's folder as the boxes show it: made absolute against `workingDir` as the system
// resolves it, without lexical cleaning. Names here are shown as ShownName shows them.
QString FolderText(const std::filesystem::path& folder, const QString& workingDir);

// The same for a folder a run could not write into at all: "Not written to /srv/counter".
QString NotWrittenFolderText(const std::filesystem::path& folder, const QString& workingDir);

// Why an error's file or folder was not written, where the error says (a refused link): the
// name made absolute as FolderText makes it, and what is said of it.
QString CauseText(const TErrorCause& cause, const QString& workingDir);

} // namespace cadrimo::ui
