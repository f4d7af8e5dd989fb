/*
 * Hiding before showing makes each announcement a fresh show, even when the widget is already
 * visible.
 */
#include "ui/announcement.h"

namespace cadrimo::ui {

TAnnouncement::TAnnouncement(QWidget* parent) : QWidget(parent) {
    setObjectName("announcement");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void TAnnouncement::Announce(const QString& text) {
    hide();
    text_ = text;
    show();
}

} // namespace cadrimo::ui
