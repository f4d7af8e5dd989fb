#include "ui/window_font.h"

#include <QFontMetrics>
#include <QStringList>

namespace cadrimo::ui {

namespace {

// Below this the text would look squeezed; a text that still overruns is left to be caught by
// the window's tests.
constexpr int kNarrowestStretch = 85;

} // namespace

QFont WindowFont(int pixelSize, bool bold) {
    QFont font;
    font.setFamilies({"Liberation Sans", "Arimo", "Arial", "Helvetica", "DejaVu Sans"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFont FitToWidth(QFont font, const QString& text, int width) {
    if (QFontMetrics(font).horizontalAdvance(text) <= width) {
        return font;
    }
    for (int stretch = 99; stretch >= kNarrowestStretch; --stretch) {
        font.setStretch(stretch);
        if (QFontMetrics(font).horizontalAdvance(text) <= width) {
            break;
        }
    }
    return font;
}

} // namespace cadrimo::ui
