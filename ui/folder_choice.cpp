/*
 * Holds the folder that runs write into and asks for it through the presenter. While the choice is
 * pending, ReadyForRun goes through Choose; a cancel changes nothing, so the next run asks again.
 */
#include "ui/folder_choice.h"

#include "ui/message_presenter.h"
#include "ui/shown_name.h"

#include <QDir>
#include <QFile>

namespace cadrimo::ui {

namespace {

// An empty path is resolved at each call, so the text follows the working directory.
QString FolderDisplayText(const std::filesystem::path& dir) {
    return dir.empty() ? QDir::currentPath() : QFile::decodeName(dir.native().c_str());
}

} // namespace

bool TFolderChoice::Choose(TMessagePresenter& presenter, QWidget* parent) {
    const std::filesystem::path start =
        pending_ ? std::filesystem::path(QFile::encodeName(QDir::homePath()).toStdString())
                 : std::filesystem::path(QFile::encodeName(FolderDisplayText(dir_)).toStdString());
    const std::optional<std::filesystem::path> chosen = presenter.ChooseFolder(parent, start);
    if (!chosen || chosen->empty()) {
        return false;
    }
    dir_ = *chosen;
    pending_ = false;
    // The file named the folder just replaced; keeping it would make the tooltip wrong.
    fromFile_.clear();
    return true;
}

bool TFolderChoice::ReadyForRun(TMessagePresenter& presenter, QWidget* parent) {
    return !pending_ || Choose(presenter, parent);
}

QString TFolderChoice::CalculateToolTip() const {
    if (pending_) {
        return "Asks first which folder the include files go into";
    }
    const QString folder = "Writes the include files into " + ShownName(FolderDisplayText(dir_));
    return fromFile_.isEmpty() ? folder : folder + " (the folder of " + ShownName(fromFile_) + ")";
}

} // namespace cadrimo::ui
