// FitToBox derives the stretch from one measurement: it must land where trying every size and
// stretch in turn lands, for boxes of every width around the texts' own.

#include "ui/window_font.h"

#include <QFontMetrics>
#include <QTest>

#include <algorithm>

namespace {

bool FitsEvery(const QFont& font, const QStringList& texts, QSize box) {
    const QFontMetrics metrics(font);
    return std::all_of(texts.begin(), texts.end(), [&](const QString& text) {
        return metrics.horizontalAdvance(text) <= box.width() &&
               metrics.tightBoundingRect(text).height() <= box.height();
    });
}

// Every size from the requested one down, each from unstretched down to its narrowest stretch.
QFont TryEvery(QFont font, const QStringList& texts, QSize box) {
    if (FitsEvery(font, texts, box)) {
        return font;
    }
    const int requested = font.pixelSize();
    for (int size = requested; size >= std::min(requested, 8); --size) {
        QFont tried = font;
        tried.setPixelSize(size);
        for (int stretch = QFont::Unstretched; stretch >= (size <= 8 ? 1 : 85); --stretch) {
            tried.setStretch(stretch);
            if (FitsEvery(tried, texts, box)) {
                return tried;
            }
        }
        font.setPixelSize(size);
    }
    return font;
}

} // namespace

class TWindowFontTest : public QObject {
    Q_OBJECT

private slots:
    void landsWhereTryingEveryStretchLands_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("height");
        QTest::newRow("long regular") << QStringList{"Version 20081215"} << false << 13;
        QTest::newRow("short bold") << QStringList{"Xtal [MHz]:"} << true << 13;
        QTest::newRow("several") << QStringList{"Observed:", "Expected:", "UHF:"} << true << 13;
        // Too low for the ink at the requested size: only smaller sizes can fit.
        QTest::newRow("low box") << QStringList{"Predivider ratio:"} << false << 8;
    }

    void landsWhereTryingEveryStretchLands() {
        QFETCH(QStringList, texts);
        QFETCH(bool, bold);
        QFETCH(int, height);
        const QFont font = cadrimo::ui::WindowFont(11, bold);
        int advance = 0;
        for (const QString& text : texts) {
            advance = std::max(advance, QFontMetrics(font).horizontalAdvance(text));
        }
        // From boxes the texts fit unchanged down to ones only the narrowest stretches fit.
        for (int width = advance + 2; width >= advance * 2 / 3; --width) {
            const QSize box(width, height);
            const QFont fitted = cadrimo::ui::FitToBox(font, texts, box);
            const QFont expected = TryEvery(font, texts, box);
            const QByteArray context = QByteArray::number(width) + " px";
            QVERIFY2(fitted.pixelSize() == expected.pixelSize(), context);
            QVERIFY2(fitted.stretch() == expected.stretch(), context);
        }
    }
};

QTEST_MAIN(TWindowFontTest)
#include "window_font_test.moc"
