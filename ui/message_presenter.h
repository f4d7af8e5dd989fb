#pragma once

#include <QMessageBox>
#include <QString>

#include <memory>

class QWidget;

namespace cadrimo::ui {

// The window's modal boxes. The window goes through this seam so that tests can answer the boxes
// directly instead of chasing modal dialogs.
class TMessagePresenter {
public:
    virtual ~TMessagePresenter() = default;

    // A notice of the run: the text and one OK button. Returns once the user has closed it.
    virtual void ShowNotice(QWidget* parent, const QString& text) = 0;
    // An error that ended a run: a critical box with the error's text.
    virtual void ShowError(QWidget* parent, const QString& text) = 0;
};

// The boxes as the user sees them. Texts are plain: a typed "<" must not turn into markup.
std::unique_ptr<QMessageBox> MakeNoticeBox(QWidget* parent, const QString& text);
std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* parent, const QString& text);

// Shows the boxes above modally.
class TMessageBoxPresenter final : public TMessagePresenter {
public:
    void ShowNotice(QWidget* parent, const QString& text) override;
    void ShowError(QWidget* parent, const QString& text) override;
};

} // namespace cadrimo::ui
