#pragma once

#include <QString>

namespace cadrimo::ui {

// A file or folder name, or a process's command, as a sentence of the window shows it: as it
// is, and where it holds right-to-left text or a direction control, inside a first-strong
// isolate (U+2068 ... U+2069), so that nothing in it turns or reorders the text around it. Any
// other name stays as it is, and is copied from a box as it is.
QString ShownName(const QString& name);

} // namespace cadrimo::ui
