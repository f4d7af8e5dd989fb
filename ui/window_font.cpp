#include "ui/window_font.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace cadrimo::ui {

namespace {

// Below this a condensed text looks squeezed: a smaller size reads better.
constexpr int kNarrowestStretch = 85;
// Smaller sizes are hard to read; past them only condensing is left.
constexpr int kSmallestPixelSize = 8;
constexpr int kLeastStretch = 1;

bool Fits(const QFont& font, const QStringList& texts, QSize box) {
    const QFontMetrics metrics(font);
    return std::all_of(texts.begin(), texts.end(), [&](const QString& text) {
        return metrics.horizontalAdvance(text) <= box.width() &&
               metrics.tightBoundingRect(text).height() <= box.height();
    });
}

// The widest stretch from `widest` down to `narrowest` at which the texts fit; 0 when none.
int FittingStretch(QFont font, const QStringList& texts, QSize box, int widest, int narrowest) {
    for (int stretch = widest; stretch >= narrowest; --stretch) {
        font.setStretch(stretch);
        if (Fits(font, texts, box)) {
            return stretch;
        }
    }
    return 0;
}

} // namespace

QFont WindowFont(int pixelSize, bool bold) {
    QFont font;
    font.setFamilies({"Liberation Sans", "Arimo", "Arial", "Helvetica", "DejaVu Sans"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFont FitToBox(QFont font, const QStringList& texts, QSize box) {
    if (Fits(font, texts, box)) {
        return font;
    }
    const int requested = font.pixelSize();
    for (int size = requested; size >= std::min(requested, kSmallestPixelSize); --size) {
        font.setPixelSize(size);
        const bool last = size <= kSmallestPixelSize;
        if (const int stretch = FittingStretch(font, texts, box, QFont::Unstretched,
                                               last ? kLeastStretch : kNarrowestStretch)) {
            font.setStretch(stretch);
            return font;
        }
    }
    return font;
}

QSize ComboTextRoom(const QComboBox& combo) {
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = true;
    option.frame = combo.hasFrame();
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, &combo);
    return {field.width() - 2 * 2, field.height()};
}

QSize ButtonTextRoom(const QPushButton& button, QSize size) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const QSize text = button.fontMetrics().size(Qt::TextShowMnemonic, button.text());
    const QSize needed =
        button.style()->sizeFromContents(QStyle::CT_PushButton, &option, text, &button);
    return size - (needed - text);
}

} // namespace cadrimo::ui
