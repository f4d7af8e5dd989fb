#pragma once

#include "ui/message_presenter.h"

#include <QStringList>

#include <filesystem>
#include <functional>
#include <optional>

// Answers the window's boxes at once and keeps their texts. `onNotice` runs while a notice is
// "open", where a user could still reach the window at the run's refresh points.
class TFakePresenter final : public cadrimo::ui::TMessagePresenter {
public:
    QStringList notices;
    QStringList errors;
    // The informative text of each notice and each error, in the same order.
    QStringList noticeInformation;
    QStringList errorInformation;
    std::function<void(const QString&)> onNotice;
    // The About boxes shown, and the folder dialog: where each opened, and the answer it gives
    // (nothing: Cancel).
    QStringList abouts;
    std::vector<std::filesystem::path> folderDialogStarts;
    std::optional<std::filesystem::path> folderAnswer;

    void ShowNotice(QWidget*, const QString& text, const QString& informative) override {
        notices << text;
        noticeInformation << informative;
        if (onNotice) {
            onNotice(text);
        }
    }
    void ShowError(QWidget*, const QString& text, const QString& informative) override {
        errors << text;
        errorInformation << informative;
    }
    void ShowAbout(QWidget*, const QString&, const QString& text) override { abouts << text; }
    std::optional<std::filesystem::path> ChooseFolder(QWidget*,
                                                      const std::filesystem::path& start) override {
        folderDialogStarts.push_back(start);
        return folderAnswer;
    }
};
