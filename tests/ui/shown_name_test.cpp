// Names in the window's texts are shown as they are; one that holds right-to-left text or a
// direction control stays inside an isolate, so that the text around it keeps its order.
#include "ui/written_files.h"

#include <QTest>

#include <filesystem>
#include <vector>

namespace cadrimo::ui {

namespace {

const QString kIsolate = QString(QChar(0x2068));
const QString kEnd = QString(QChar(0x2069));

} // namespace

class TShownNameTest : public QObject {
    Q_OBJECT

private slots:
    void namesThatCouldTurnTheTextAreIsolated_data() {
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QByteArray("/srv/fw") << "/srv/fw";
        QTest::newRow("an override") << QByteArray("/srv/a\xE2\x80\xAE")
                                     << kIsolate + QString::fromUtf8("/srv/a\u202E") + kEnd;
        QTest::newRow("an isolate left open")
            << QByteArray("/srv/\xE2\x81\xA7x")
            << kIsolate + QString::fromUtf8("/srv/\u2067x") + kEnd;
        QTest::newRow("Hebrew") << QByteArray("/srv/\xD7\xA9\xD7\x9C")
                                << kIsolate + QString::fromUtf8("/srv/\u05E9\u05DC") + kEnd;
    }
    void namesThatCouldTurnTheTextAreIsolated() {
        QFETCH(QByteArray, folder);
        QFETCH(QString, shown);
        const std::filesystem::path dir = folder.toStdString();
        QCOMPARE(WrittenFilesText({dir / "iftable.inc", dir / "z4led.inc"}, "/home"),
                 "Written to " + shown + ": iftable.inc, z4led.inc");
        QCOMPARE(NotWrittenFolderText(dir, "/home"), "Not written to " + shown);
        // A file's own name too, apart from its folder's.
        QCOMPARE(NotWrittenText(dir / "t\xE2\x80\xAE.inc", "/home"),
                 "Not written to " + shown + ": " + kIsolate + QString::fromUtf8("t\u202E.inc") +
                     kEnd);
    }
};

} // namespace cadrimo::ui

QTEST_MAIN(cadrimo::ui::TShownNameTest)
#include "shown_name_test.moc"
