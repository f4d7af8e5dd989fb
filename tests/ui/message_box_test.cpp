// The modal boxes behind the window's presenter, and the decimal separator the window hands to
// a run.

#include "ui/main_window.h"
#include "ui/message_presenter.h"

#include <QLocale>
#include <QTest>

// The boxes behind the window's presenter: plain texts and one OK button.
class TMessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void noticeAndErrorBoxes() {
        const QString text = "Do you really have <b>10 MHz Xtal?\nSomething is wrong...";
        const auto notice = cadrimo::ui::MakeNoticeBox(nullptr, text);
        QCOMPARE(notice->text(), text);
        QCOMPARE(notice->textFormat(), Qt::PlainText);
        QCOMPARE(notice->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(notice->icon(), QMessageBox::NoIcon);
        QVERIFY(notice->windowModality() != Qt::NonModal);

        const auto error = cadrimo::ui::MakeErrorBox(nullptr, "Integer overflow");
        QCOMPARE(error->text(), QString("Integer overflow"));
        QCOMPARE(error->textFormat(), Qt::PlainText);
        QCOMPARE(error->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(error->icon(), QMessageBox::Critical);
    }

    void decimalSeparatorOfLocale_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<char>("separator");
        QTest::newRow("C") << QLocale::c() << '.';
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << ',';
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << '.';
        // Its separator is no single byte: the point stands in.
        QTest::newRow("Arabic") << QLocale(QLocale::Arabic, QLocale::Egypt) << '.';
    }
    void decimalSeparatorOfLocale() {
        QFETCH(QLocale, locale);
        QFETCH(char, separator);
        QCOMPARE(cadrimo::ui::DecimalSeparatorOf(locale), separator);
    }
};

QTEST_MAIN(TMessageBoxTest)
#include "message_box_test.moc"
