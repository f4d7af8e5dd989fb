#pragma once

#include "ui/table/window_texts.h"

#include <QString>

namespace cadrimo::ui {

// What "About Cadrimo" says: the version, what the program does, where the details are and
// the copyright and the licence.
QString AboutText();

} // namespace cadrimo::ui
