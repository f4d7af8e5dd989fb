#pragma once

#include <QIcon>

namespace cadrimo::ui {

// The application's icon in every PNG size built into the program (the hicolor sizes the
// package installs), so that the window manager picks a sharp one.
QIcon ApplicationIcon();

} // namespace cadrimo::ui
