#include "ui/field_edit.h"

#include <QFocusEvent>
#include <QMetaObject>

namespace cadrimo::ui {

namespace {

// The reasons for which QLineEdit selects the whole text as the focus comes in.
bool SelectsAllOnFocus(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

} // namespace

void TFieldEdit::focusInEvent(QFocusEvent* event) {
    if (!SelectsAllOnFocus(event->reason()) || !inputMask().isEmpty() || hasSelectedText()) {
        QLineEdit::focusInEvent(event);
        return;
    }
    // Everything else QLineEdit does as the focus comes in, without the selection; Qt reports
    // the focus once this returns, and the selection follows from the event loop.
    QFocusEvent withoutSelection(event->type(), Qt::OtherFocusReason);
    QLineEdit::focusInEvent(&withoutSelection);
    QMetaObject::invokeMethod(this, &TFieldEdit::SelectAllIfStillFocused, Qt::QueuedConnection);
}

void TFieldEdit::SelectAllIfStillFocused() {
    if (hasFocus() && !hasSelectedText()) {
        selectAll();
    }
}

} // namespace cadrimo::ui
