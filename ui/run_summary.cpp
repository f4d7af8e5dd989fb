/*
 * Puts a run's non-empty results and its file count into one line.
 */
#include "ui/run_summary.h"

#include <QStringList>

namespace cadrimo::ui {

QString RunSummary(const std::vector<TNamedResult>& results, std::size_t filesWritten) {
    QStringList shown;
    for (const auto& [name, text] : results) {
        if (!text.isEmpty()) {
            shown << name + '=' + text;
        }
    }
    const QString files =
        QString::number(filesWritten) + (filesWritten == 1 ? " file written" : " files written");
    // T1 "11", an empty T4 and one file give "T1=11, 1 file written"; no results and no files give
    // "0 files written".
    return shown.isEmpty() ? files : shown.join(' ') + ", " + files;
}

} // namespace cadrimo::ui
