#pragma once

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class QWidget;

namespace cadrimo::ui {

// The context menus of the window's panel: a field's own entries (Undo, Copy, Select All…)
// followed by the window's `actions`, and on the rest of the panel those actions alone; by the
// mouse, the Menu key or Shift+F10. Each action is listed with its key, as the fields' own
// entries are, so that screen readers say it. A menu opened from the keyboard starts on its
// first entry, which screen readers then read. An editable selector hands the menu of its own
// field to that field directly, so the selector is watched as well as the fields.
class TContextMenus final : public QObject {
    Q_OBJECT

public:
    TContextMenus(QWidget* panel, const QList<QAction*>& actions);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenu* MenuOf(QObject* watched) const;

    QWidget* panel_;
    QList<QAction*> actions_;
};

// Shift+F10: the context menu of the control with the focus, at its caret, as the Menu key opens
// it.
void OpenContextMenuOfFocus(QWidget* window);

} // namespace cadrimo::ui
