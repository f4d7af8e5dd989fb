/*
 * Builds the window's boxes and shows them in one of two ways. Notices, errors and About run
 * modally through ShowModal, which returns only after the box has closed and the parent window has
 * been activated again. The wait box is merely shown and handed to the caller, so the caller's own
 * event loop can go on polling while it is open.
 */
#include "ui/message_presenter.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

namespace cadrimo::ui {

std::unique_ptr<TMessageBox> MakeNoticeBox(QWidget* parent, const QString& text,
                                           const QString& informative) {
    return std::make_unique<TMessageBox>(TMessageBox::TKind::Notice, text, informative, parent);
}

std::unique_ptr<TMessageBox> MakeErrorBox(QWidget* parent, const QString& text,
                                          const QString& informative) {
    return std::make_unique<TMessageBox>(TMessageBox::TKind::Error, text, informative, parent);
}

std::unique_ptr<TMessageBox> MakeWaitBox(QWidget* parent, const QString& text,
                                         const QString& informative) {
    return std::make_unique<TMessageBox>(TMessageBox::TKind::Waiting, text, informative, parent);
}

std::unique_ptr<TMessageBox> TMessagePresenter::OpenWaitBox(QWidget* parent, const QString& text,
                                                            const QString& informative) {
    std::unique_ptr<TMessageBox> box = MakeWaitBox(parent, text, informative);
    // show() rather than exec(), which would hold up the caller until the box closed. The caller
    // owns the box, and destroying it takes it off the screen.
    box->show();
    return box;
}

namespace {

// Hands the keyboard back to the window after a modal dialog: without a window manager nobody
// else would.
void ReturnFocus(QWidget* parent) {
    if (parent != nullptr) {
        parent->activateWindow();
    }
}

void ShowModal(QDialog& box, QWidget* parent) {
    box.exec();
    ReturnFocus(parent);
}

} // namespace

void TMessageBoxPresenter::ShowNotice(QWidget* parent, const QString& text,
                                      const QString& informative) {
    // The temporary box lives until the end of this statement, so it outlasts both exec() and the
    // return of the focus.
    ShowModal(*MakeNoticeBox(parent, text, informative), parent);
}

void TMessageBoxPresenter::ShowError(QWidget* parent, const QString& text,
                                     const QString& informative) {
    ShowModal(*MakeErrorBox(parent, text, informative), parent);
}

void TMessageBoxPresenter::ShowAbout(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    // Without this Qt guesses the format, and text that looks like markup would be rendered
    // instead of shown as given.
    box.setTextFormat(Qt::PlainText);
    ShowModal(box, parent);
}

std::optional<std::filesystem::path>
TMessageBoxPresenter::ChooseFolder(QWidget* parent, const std::filesystem::path& start) {
    const QString chosen = QFileDialog::getExistingDirectory(
        parent, "Choose the folder for the include files",
        QFile::decodeName(start.native().c_str()), QFileDialog::ShowDirsOnly);
    ReturnFocus(parent);
    // Cancel gives an empty string, which must not become an empty path: the caller would take
    // that for a choice.
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(QFile::encodeName(chosen).toStdString());
}

} // namespace cadrimo::ui
