// The application's icon as the window gets it: built into the program in the hicolor sizes.

#include "ui/app_icon.h"

#include <QApplication>
#include <QTest>

class TAppIconTest : public QObject {
    Q_OBJECT

private slots:
    void everyHicolorSizeIsBuiltIn() {
        const QIcon icon = cadrimo::ui::ApplicationIcon();
        QVERIFY(!icon.isNull());
        const QList<QSize> sizes = icon.availableSizes();
        for (int side : {16, 24, 32, 48, 64, 128, 256}) {
            QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
            // A rendered picture, not an empty or transparent one.
            const QImage image = icon.pixmap(side, side).toImage();
            QCOMPARE(image.size(), QSize(side, side));
            QVERIFY(qAlpha(image.pixel(side / 2, side / 2)) == 255);
        }
    }
};

QTEST_MAIN(TAppIconTest)
#include "app_icon_test.moc"
