#include "ui/message_presenter.h"

namespace cadrimo::ui {

namespace {

constexpr const char* kBoxCaption = "Cadrimo";

std::unique_ptr<QMessageBox> MakeBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    auto box = std::make_unique<QMessageBox>(icon, QString::fromLatin1(kBoxCaption), text,
                                             QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

} // namespace

std::unique_ptr<QMessageBox> MakeNoticeBox(QWidget* parent, const QString& text) {
    return MakeBox(parent, QMessageBox::NoIcon, text);
}

std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* parent, const QString& text) {
    return MakeBox(parent, QMessageBox::Critical, text);
}

namespace {

void ShowModal(QMessageBox& box, QWidget* parent) {
    box.exec();
    // Hand the keyboard back to the window: without a window manager nobody else would.
    if (parent != nullptr) {
        parent->activateWindow();
    }
}

} // namespace

void TMessageBoxPresenter::ShowNotice(QWidget* parent, const QString& text) {
    ShowModal(*MakeNoticeBox(parent, text), parent);
}

void TMessageBoxPresenter::ShowError(QWidget* parent, const QString& text) {
    ShowModal(*MakeErrorBox(parent, text), parent);
}

} // namespace cadrimo::ui
