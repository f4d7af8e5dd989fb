#pragma once

#include "ui/message_box.h"

#include <QString>

#include <filesystem>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

namespace cadrimo::ui {

// The window's modal boxes. The window goes through this seam so that tests can answer the boxes
// directly instead of chasing modal dialogs. `informative` goes below the text (none when empty).
class TMessagePresenter {
public:
    virtual ~TMessagePresenter() = default;

    // A notice of the run: the text and one OK button. Returns once the user has closed it.
    virtual void ShowNotice(QWidget* parent, const QString& text, const QString& informative) = 0;
    // An error that ended a run: an error box with the error's text.
    virtual void ShowError(QWidget* parent, const QString& text, const QString& informative) = 0;
    // "About Cadrimo": a box with `text`.
    virtual void ShowAbout(QWidget* parent, const QString& title, const QString& text) = 0;
    // The folder dialog, opened at `start`: the folder chosen, or nothing on Cancel.
    virtual std::optional<std::filesystem::path>
    ChooseFolder(QWidget* parent, const std::filesystem::path& start) = 0;
    // A box that says the run waits, shown without blocking or taking the window from the
    // user; its Cancel (or Escape) rejects it. The caller closes it once the wait is over.
    virtual std::unique_ptr<TMessageBox> OpenWaitBox(QWidget* parent, const QString& text,
                                                     const QString& informative);
};

// The boxes as the user sees them.
std::unique_ptr<TMessageBox> MakeNoticeBox(QWidget* parent, const QString& text,
                                           const QString& informative = {});
std::unique_ptr<TMessageBox> MakeErrorBox(QWidget* parent, const QString& text,
                                          const QString& informative = {});
std::unique_ptr<TMessageBox> MakeWaitBox(QWidget* parent, const QString& text,
                                         const QString& informative = {});
// The folder dialog, opened at `start`, for choosing one existing folder.
std::unique_ptr<QFileDialog> MakeFolderDialog(QWidget* parent, const std::filesystem::path& start);

// Shows the boxes above modally.
class TMessageBoxPresenter final : public TMessagePresenter {
public:
    void ShowNotice(QWidget* parent, const QString& text, const QString& informative) override;
    void ShowError(QWidget* parent, const QString& text, const QString& informative) override;
    void ShowAbout(QWidget* parent, const QString& title, const QString& text) override;
    std::optional<std::filesystem::path> ChooseFolder(QWidget* parent,
                                                      const std::filesystem::path& start) override;
};

} // namespace cadrimo::ui
