#pragma once

#include <QFont>
#include <QSize>
#include <QStringList>

class QComboBox;
class QPushButton;

namespace cadrimo::ui {

// The window's font at `pixelSize`. Liberation Sans (metric twin of Arial) stands in for
// "MS Sans Serif", which Linux desktops lack; the others are fallbacks of similar width. Where
// none of them is installed, the desktop's own sans-serif font is used.
QFont WindowFont(int pixelSize, bool bold);

// `font`, made small enough that each of `texts` fits into `box` (`box.width()` for its advance,
// `box.height()` for its ink). The fixed boxes were sized for a narrower font than most desktops
// have: a text that overruns is first condensed slightly, then set a pixel smaller at a time, and
// condensed further only when even the smallest readable size overruns. Unchanged when every
// text fits.
QFont FitToBox(QFont font, const QStringList& texts, QSize box);

// The room a combo box's own field leaves its text: the style's edit field, less the 2 px that a
// frameless QLineEdit keeps on either side.
QSize ComboTextRoom(const QComboBox& combo);

// The room a push button of `size` leaves its text: the size less the style's margins.
QSize ButtonTextRoom(const QPushButton& button, QSize size);

} // namespace cadrimo::ui
