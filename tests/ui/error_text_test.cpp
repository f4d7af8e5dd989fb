// Error texts reach the error box in the encoding they were made in.
#include "ui/main_window.h"

#include <QTest>

namespace cadrimo::ui {

class TErrorTextTest : public QObject {
    Q_OBJECT

private slots:
    // The system's texts follow the user's locale, UTF-8 here: "Gerät" must not become "GerÃ¤t".
    void systemTextsAreDecodedFromTheLocale() {
        const std::string german =
            "Auf dem Ger\xC3\xA4t ist kein Speicherplatz mehr verf\xC3\xBCgbar";
        const QString shown = ErrorText(TCalcError(german, "z4led.inc"));
        QCOMPARE(shown, QString::fromUtf8(german));
        QVERIFY(shown.contains(QChar(0x00E4)));
    }

    // The run's own texts are shown exactly, and the file's name is not put into them.
    void theRunsOwnTextsStayExact() {
        QCOMPARE(ErrorText(TCalcError("File access denied", "t1234led.inc")),
                 QString("File access denied"));
        QCOMPARE(ErrorText(TCalcError("Range check error")), QString("Range check error"));
    }
};

} // namespace cadrimo::ui

QTEST_MAIN(cadrimo::ui::TErrorTextTest)
#include "error_text_test.moc"
