#pragma once

#include <QString>

class QWidget;

namespace cadrimo::ui {

class TBuiltControls;

// Gives the window's panel and its boxes the roles screen readers expect: the panel is a pane
// (as a plain QFrame it would be a "frame", which screen readers take for a window of its own
// and then ignore the focus inside it), every TMessageBox is an alert that carries its texts,
// a TAnnouncement a notification named by its text, and every line edit reads its text whole
// (see MakeLineEditAccessible). Installed once; later calls do nothing.
void InstallAccessibleRoles();

// `text` with an access key mark before the first `key`, in either case; unchanged when the
// text has no such letter.
QString WithAccessKey(const QString& text, char key);

// Names, explains and links the built controls as the control table's help rows say: each
// input and button gets its accessible name, and its explanation as accessible description and
// tooltip; a label named by a row becomes the control's buddy and underlines its access key.
// `panel` holds the labeled edits' own labels; its fields' carets are settled, so that screen
// readers hear the focus come to a field, not its caret move.
void DescribeControls(const TBuiltControls& built, const QWidget& panel);

} // namespace cadrimo::ui
