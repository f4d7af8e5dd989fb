/*
 * Gives the panel, its line edits and its combo boxes a context menu that ends with the shared
 * actions. One event filter catches the request on these widgets, builds a fresh menu for it and
 * pops it up; OpenContextMenuOfFocus sends the focused widget a keyboard request that can take the
 * same path. The fields must exist before TContextMenus is constructed, since the filters are
 * installed there once.
 */
#include "ui/context_menus.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>

namespace cadrimo::ui {

namespace {

// Null for a combo box that is not editable, as for the panel, so both get a menu of the shared
// actions alone.
QLineEdit* FieldOf(QObject* control) {
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        return combo->lineEdit();
    }
    return qobject_cast<QLineEdit*>(control);
}

void StartOnFirstEntry(QMenu& menu) {
    for (QAction* entry : menu.actions()) {
        if (entry->isEnabled() && !entry->isSeparator()) {
            menu.setActiveAction(entry);
            return;
        }
    }
}

} // namespace

TContextMenus::TContextMenus(QWidget* panel, const QList<QAction*>& actions)
    : QObject(panel), panel_(panel), actions_(actions) {
    panel->setContextMenuPolicy(Qt::DefaultContextMenu);
    panel->installEventFilter(this);
    for (QLineEdit* field : panel->findChildren<QLineEdit*>()) {
        field->installEventFilter(this);
    }
    for (QComboBox* combo : panel->findChildren<QComboBox*>()) {
        combo->installEventFilter(this);
    }
}

QMenu* TContextMenus::MenuOf(QObject* watched) const {
    QLineEdit* field = FieldOf(watched);
    QMenu* menu = field != nullptr ? field->createStandardContextMenu() : new QMenu(panel_);
    if (field != nullptr) {
        menu->addSeparator();
    }
    // Entries of the menu's own: Qt reads an action in a menu through the first menu that
    // showed it, and once that menu is gone, screen readers hear nothing of it.
    for (QAction* action : actions_) {
        // The key after a tab, as Qt lists the fields' own keys.
        QAction* entry = menu->addAction(action->text() + '\t' +
                                         action->shortcut().toString(QKeySequence::NativeText));
        connect(entry, &QAction::triggered, action, &QAction::trigger);
    }
    return menu;
}

bool TContextMenus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ContextMenu) {
        return false;
    }
    const auto* request = static_cast<QContextMenuEvent*>(event);
    QMenu* menu = MenuOf(watched);
    // popup returns at once, so the menu has to outlive this call; it deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(request->globalPos());
    if (request->reason() == QContextMenuEvent::Keyboard) {
        StartOnFirstEntry(*menu);
    }
    // True stops the event here, so the widget's own menu does not open as well.
    return true;
}

void OpenContextMenuOfFocus(QWidget* window) {
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr || focused->window() != window) {
        focused = window;
    }
    const QRect caret = focused->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // Without a valid caret rectangle the menu opens at the widget's centre.
    const QPoint at = caret.isValid() ? caret.center() : focused->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, focused->mapToGlobal(at));
    QCoreApplication::sendEvent(focused, &event);
}

} // namespace cadrimo::ui
