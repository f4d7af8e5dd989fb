#pragma once

class QCoreApplication;

namespace cadrimo::ui {

// Qt's own texts (the fields' context menu, the standard dialogs) in the desktop's language,
// from Qt's translations. The window keeps its own texts and stays left to right, even where
// the language is written right to left: its places are fixed.
void FollowDesktopLanguage(QCoreApplication& app);

} // namespace cadrimo::ui
