#include "ui/message_presenter.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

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

// The window active again after the folder dialog, with the focus on the control that had it.
// Closed by Enter while its completion list is open, the dialog goes while that list still
// holds the keyboard: the window manager then focuses the window, but Qt, which ignores a focus
// change under an open popup, never counts it active (nor tells screen readers), and the
// window's keys reach nothing. Once the list is gone, Qt is told which window is active.
void ReturnFocusTo(QWidget* parent, const QPointer<QWidget>& focused) {
    parent->activateWindow();
    QTimer::singleShot(0, parent, [parent, focused] {
        if (!parent->isActiveWindow() && QApplication::activePopupWidget() == nullptr &&
            QApplication::activeModalWidget() == nullptr) {
            QApplication::setActiveWindow(parent);
        }
        if (focused != nullptr && focused->window() == parent) {
            focused->setFocus(Qt::ActiveWindowFocusReason);
        }
    });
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

std::unique_ptr<QFileDialog> MakeFolderDialog(QWidget* parent, const std::filesystem::path& start) {
    auto dialog = std::make_unique<QFileDialog>(parent, "Choose the folder for the include files",
                                                QFile::decodeName(start.native().c_str()));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    // Qt's own dialog leaves its "Look in" list unlabelled, and screen readers name a combo box
    // by its label; a desktop's native dialog has neither.
    auto* lookIn = dialog->findChild<QComboBox*>("lookInCombo");
    auto* label = dialog->findChild<QLabel*>("lookInLabel");
    if (lookIn != nullptr && label != nullptr) {
        label->setBuddy(lookIn);
    }
    return dialog;
}

std::optional<std::filesystem::path>
TMessageBoxPresenter::ChooseFolder(QWidget* parent, const std::filesystem::path& start) {
    const QPointer<QWidget> focused = QApplication::focusWidget();
    const std::unique_ptr<QFileDialog> dialog = MakeFolderDialog(parent, start);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    const QStringList chosen = dialog->selectedFiles();
    if (parent != nullptr) {
        ReturnFocusTo(parent, focused);
    }
    if (!accepted || chosen.isEmpty() || chosen.front().isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(QFile::encodeName(chosen.front()).toStdString());
}

} // namespace cadrimo::ui
