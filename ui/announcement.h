#pragma once

#include <QString>
#include <QWidget>

namespace cadrimo::ui {

// What the window says to a screen reader without a box: a notification that shows nothing. Qt
// 6.4 has no announcement event, and Orca 43 speaks no changed name or description (their events
// carry no text it can speak), but it speaks a notification as it is shown. So each
// announcement hides the object, gives it the text and shows it again: its accessible name is
// the text (see InstallAccessibleRoles). It paints nothing, takes no mouse or focus, and its
// owner keeps it under another widget.
class TAnnouncement final : public QWidget {
    Q_OBJECT

public:
    explicit TAnnouncement(QWidget* parent);

    void Announce(const QString& text);
    // The text last announced, empty before the first.
    QString Text() const { return text_; }

private:
    QString text_;
};

} // namespace cadrimo::ui
