#pragma once

#include "ui/message_presenter.h"

#include <QStringList>

#include <functional>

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
};
