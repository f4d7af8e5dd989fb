#pragma once

#include <QFont>
#include <QString>

namespace cadrimo::ui {

// The window's font at `pixelSize`. Liberation Sans (metric twin of Arial) stands in for
// "MS Sans Serif", which Linux desktops lack; the others are fallbacks of similar width.
QFont WindowFont(int pixelSize, bool bold);

// `font`, condensed just enough that `text` fits into `width` pixels. The fixed boxes were sized
// for a narrower font, and a few plain texts overrun them by a few pixels: a slight condensing
// keeps them whole without shrinking the rest of the window. Unchanged when the text fits.
QFont FitToWidth(QFont font, const QString& text, int width);

} // namespace cadrimo::ui
