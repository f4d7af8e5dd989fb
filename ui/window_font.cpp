#include "ui/window_font.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <cmath>

namespace cadrimo::ui {

namespace {

// Below this a condensed text looks squeezed: a smaller size reads better.
constexpr int kNarrowestStretch = 85;
// Smaller sizes are hard to read; past them only condensing is left.
constexpr int kSmallestPixelSize = 8;
constexpr int kLeastStretch = 1;

// Condensing scales a text's advance by the stretch, give or take the rounding of each glyph's
// advance to this fraction of a pixel (FreeType's 26.6 fixed point). That holds where the glyphs
// keep their design advances (slight or no hinting); full hinting rounds each advance to whole
// pixels and may move it further.
constexpr qreal kGlyphRounding = 1.0 / 64;

// The widest advance, the tallest ink and the most characters of `texts` in a font; whether
// every advance is a whole number of pixels, as hinted glyphs' are.
struct TTextExtent {
    qreal advance = 0;
    int ink = 0;
    qsizetype characters = 0;
    bool wholePixels = true;
};

TTextExtent MeasureTexts(const QFont& font, const QStringList& texts) {
    const QFontMetricsF metrics(font);
    const QFontMetrics inkMetrics(font);
    TTextExtent extent;
    for (const QString& text : texts) {
        const qreal advance = metrics.horizontalAdvance(text);
        extent.advance = std::max(extent.advance, advance);
        extent.ink = std::max(extent.ink, inkMetrics.tightBoundingRect(text).height());
        extent.characters = std::max(extent.characters, text.size());
        extent.wholePixels = extent.wholePixels && advance == std::round(advance);
    }
    return extent;
}

// As QFontMetrics rounds the advance.
bool Fits(const TTextExtent& extent, QSize box) {
    return qRound(extent.advance) <= box.width() && extent.ink <= box.height();
}

bool FitsAt(QFont font, int stretch, const QStringList& texts, QSize box) {
    font.setStretch(stretch);
    return Fits(MeasureTexts(font, texts), box);
}

// The widest stretch from Unstretched down to `narrowest` at which the texts fit; 0 when none.
// `unstretched` is their extent in `font` unstretched. Each font costs a font engine, so the
// stretch is derived from that one measurement, and a font is built only where the rounding may
// decide or to confirm the result, which then is the label's own font.
int FittingStretch(const QFont& font, const QStringList& texts, QSize box,
                   const TTextExtent& unstretched, int narrowest) {
    if (Fits(unstretched, box)) {
        return QFont::Unstretched;
    }
    // Condensing leaves the height, and a text with no advance has nothing to condense.
    if (unstretched.ink > box.height() || unstretched.advance <= 0) {
        return 0;
    }
    // Hinted (or a design advance that happens to be whole, which only costs the fonts): every
    // stretch in turn from the widest. Otherwise the walk starts at the widest stretch that fits
    // even if every glyph rounds up, or a wider one that fits if enough of them round down.
    int stretch = QFont::Unstretched - 1;
    if (!unstretched.wholePixels) {
        const qreal room = box.width() + 0.5; // qRound(advance) <= width
        const auto scaled = [&](int percent) { return unstretched.advance * percent / 100.0; };
        const qreal rounding = static_cast<qreal>(unstretched.characters) * kGlyphRounding;
        stretch = narrowest - 1;
        while (stretch + 1 < QFont::Unstretched && scaled(stretch + 1) + rounding < room) {
            ++stretch;
        }
        while (stretch + 1 < QFont::Unstretched && scaled(stretch + 1) - rounding < room &&
               FitsAt(font, stretch + 1, texts, box)) {
            ++stretch;
        }
    }
    while (stretch >= narrowest && !FitsAt(font, stretch, texts, box)) {
        --stretch;
    }
    return stretch >= narrowest ? stretch : 0;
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
    const TTextExtent given = MeasureTexts(font, texts);
    if (Fits(given, box)) {
        return font;
    }
    const bool givenUnstretched =
        font.stretch() == QFont::AnyStretch || font.stretch() == QFont::Unstretched;
    const int requested = font.pixelSize();
    for (int size = requested; size >= std::min(requested, kSmallestPixelSize); --size) {
        font.setPixelSize(size);
        QFont unstretchedFont = font;
        unstretchedFont.setStretch(QFont::Unstretched);
        const TTextExtent unstretched =
            size == requested && givenUnstretched ? given : MeasureTexts(unstretchedFont, texts);
        const bool last = size <= kSmallestPixelSize;
        if (const int stretch = FittingStretch(font, texts, box, unstretched,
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
