/*
 * Words the lines that a run's boxes show for written files, unwritten ones and causes. Each path
 * is decoded and passed through ShownName before it joins a sentence, folders by way of
 * FolderText. Nothing here touches the disk or keeps state.
 */
#include "ui/written_files.h"

#include "ui/shown_name.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace cadrimo::ui {

namespace {

QString Decoded(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

QString ShownFileName(const std::filesystem::path& file) {
    return ShownName(Decoded(file.filename()));
}

QString FolderOf(const std::filesystem::path& file, const QString& workingDir) {
    return FolderText(file.parent_path(), workingDir);
}

} // namespace

QString WrittenFilesText(const std::vector<std::filesystem::path>& files,
                         const QString& workingDir) {
    // A vector, not a map, keeps folders in the order of their first file. The key is the shown
    // text, so with "/w" as `workingDir`, "a.inc" and "/w/b.inc" share one line.
    std::vector<std::pair<QString, QStringList>> folders;
    for (const std::filesystem::path& file : files) {
        const QString folder = FolderOf(file, workingDir);
        auto it = std::find_if(folders.begin(), folders.end(),
                               [&](const auto& entry) { return entry.first == folder; });
        if (it == folders.end()) {
            // Inserting may reallocate and invalidate `it`, so it is taken anew from the result.
            it = folders.insert(folders.end(), {folder, {}});
        }
        it->second << ShownFileName(file);
    }
    QStringList lines;
    for (const auto& [folder, names] : folders) {
        lines << "Written to " + folder + ": " + names.join(", ");
    }
    return lines.join('\n');
}

// Not cleaned: "lnk/.." is where the system went, which need not be where the text says.
QString FolderText(const std::filesystem::path& folder, const QString& workingDir) {
    if (folder.is_absolute()) {
        return ShownName(Decoded(folder));
    }
    // A bare file name has an empty parent path. With "/w", "out" gives "/w/out".
    return ShownName(folder.empty() || folder == "." ? workingDir
                                                     : workingDir + "/" + Decoded(folder));
}

QString NotWrittenFolderText(const std::filesystem::path& folder, const QString& workingDir) {
    return "Not written to " + FolderText(folder, workingDir);
}

QString NotWrittenText(const std::filesystem::path& file, const QString& workingDir) {
    return "Not written to " + FolderOf(file, workingDir) + ": " + ShownFileName(file);
}

QString CauseText(const TErrorCause& cause, const QString& workingDir) {
    // The name may be a file's too, as FolderText only joins text.
    return FolderText(cause.name, workingDir) + ": " + QString::fromLocal8Bit(cause.text.c_str());
}

} // namespace cadrimo::ui
