/*
 * Picks from kIncludeFiles the files that a project row has, either to list their names or to
 * write them for one band.
 */
#include "output/include_file_table.h"

#include "output/include_folder.h"

namespace cadrimo {

bool RowHasFile(const TProjectInfo& row, const TIncludeFile& file) {
    return (!file.family || *file.family == row.family) &&
           (file.band != TFileBand::Second || row.IsTwoBand());
}

std::vector<std::string> IncludeFileNamesOf(const TProjectInfo& row, TFileBand last) {
    // Band by band, as the writer goes.
    std::vector<std::string> names;
    for (const TFileBand band : {TFileBand::BeforeBands, TFileBand::First, TFileBand::Second}) {
        for (const TIncludeFile& file : kIncludeFiles) {
            // The comparison relies on the order of TFileBand's values: for a two-band Led row,
            // First gives iftable.inc, t1234led.inc and z4led.inc, and Second adds t123uled.inc.
            if (file.band == band && band <= last && RowHasFile(row, file)) {
                names.emplace_back(file.name);
            }
        }
    }
    return names;
}

void WriteIncludeFiles(const TProjectInfo& row, TFileBand band, const TLineSource& source,
                       TIncludeFolder& folder) {
    for (const TIncludeFile& file : kIncludeFiles) {
        if (file.band == band && RowHasFile(row, file)) {
            // The lines are made before Write is entered, so an exception there leaves this file
            // alone.
            folder.Write(file.name, file.lines(source));
        }
    }
}

} // namespace cadrimo
