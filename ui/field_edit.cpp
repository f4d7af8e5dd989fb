#include "ui/field_edit.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QMetaObject>

#include <optional>

namespace cadrimo::ui {

namespace {

// The reasons for which QLineEdit selects the whole text as the focus comes in.
bool SelectsAllOnFocus(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

// While it lives, Qt tells screen readers nothing: it hands each event to this handler rather
// than to AT-SPI. Qt asks the handler only while accessibility is active; while it is not, the
// AT-SPI bridge sends nothing either.
class TUntoldToScreenReaders {
public:
    TUntoldToScreenReaders() : previous_(QAccessible::installUpdateHandler(&Drop)) {}
    ~TUntoldToScreenReaders() { QAccessible::installUpdateHandler(previous_); }
    TUntoldToScreenReaders(const TUntoldToScreenReaders&) = delete;
    TUntoldToScreenReaders& operator=(const TUntoldToScreenReaders&) = delete;
    TUntoldToScreenReaders(TUntoldToScreenReaders&&) = delete;
    TUntoldToScreenReaders& operator=(TUntoldToScreenReaders&&) = delete;

private:
    static void Drop(QAccessibleEvent* /*event*/) {}

    QAccessible::UpdateHandler previous_;
};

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
    if (!hasFocus() || hasSelectedText()) {
        return;
    }
    std::optional<TUntoldToScreenReaders> untold;
    if (focusSelection_ == TFocusSelection::Untold) {
        untold.emplace();
    }
    selectAll();
}

} // namespace cadrimo::ui
