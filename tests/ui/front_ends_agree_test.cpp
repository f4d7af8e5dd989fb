// Texts beyond ASCII through the window and through cadrimo-calc: both quote them exactly, count
// their characters alike, name the same field for an error or an input notice and write the
// same files.

#include "calc/notices.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "window_fixture.h"

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <map>
#include <string>
#include <vector>

using cadrimo::test_support::RunProcess;
using cadrimo::test_support::TTempDir;

namespace {

const QString kLedCompleted = QString::fromStdString(cadrimo::kNoticeLedCompleted);

QString RatioNotice(const QString& xtal) {
    return QString::fromStdString(cadrimo::RatioNotice(xtal.toStdString()));
}

QString Repeated(const QString& text, int times) {
    QString repeated;
    for (int i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

// The window's fields and cadrimo-calc's options for them.
const std::map<QString, std::string> kOptions = {
    {"edtXtal", "--xtal"},
    {"edtIF", "--if"},
    {"lbledtDivide", "--predivider"},
    {"edtExpected", "--expected"},
    {"edtObserved", "--observed"},
    {"edtExpectedU", "--expected-uhf"},
    {"edtObservedU", "--observed-uhf"},
};

using TFields = std::map<QString, QString>;

} // namespace

Q_DECLARE_METATYPE(TFields)

class TFrontEndsAgreeTest : public TWindowFixture {
    Q_OBJECT

private slots:
    void sameTextsSameOutcome_data() {
        QTest::addColumn<TFields>("fields");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("input"); // the field the error or input notice is about
        const QString mu = QString::fromUtf8("\xC2\xB5");
        const QString eAcute = QString::fromUtf8("\xC3\xA9");
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        const QString exotic = "10" + mu + " " + eAcute + emoji;

        QTest::newRow("quote of micro, e acute and an emoji")
            << TFields{{"edtXtal", exotic}, {"edtExpected", ""}} << QStringList{RatioNotice(exotic)}
            << ""
            << "";
        // 202 characters, 402 bytes: within the limit.
        QTest::newRow("202 characters of 402 bytes")
            << TFields{{"edtXtal", "1" + Repeated(mu, 200) + "0"}} << QStringList{kLedCompleted}
            << ""
            << "";
        QTest::newRow("255 emoji characters")
            << TFields{{"edtIF", "10" + Repeated(emoji, 253)}} << QStringList{kLedCompleted} << ""
            << "";
        QTest::newRow("256 emoji characters") << TFields{{"edtIF", "10" + Repeated(emoji, 254)}}
                                              << QStringList{} << "Range check error"
                                              << "edtIF";
        QTest::newRow("255 two-byte characters quoted")
            << TFields{{"edtXtal", "10" + Repeated(eAcute, 253)}, {"edtExpected", ""}}
            << QStringList{RatioNotice("10" + Repeated(eAcute, 253))} << ""
            << "";
        QTest::newRow("256 two-byte characters")
            << TFields{{"edtXtal", "10" + Repeated(eAcute, 254)}, {"edtExpected", ""}}
            << QStringList{} << "Range check error"
            << "edtXtal";
        // The predivider has no length limit: its error quotes all 300 characters.
        QTest::newRow("300-character quote")
            << TFields{{"lbledtDivide", QString(300, '7')}} << QStringList{}
            << "'" + QString(300, '7') + "' is not a valid integer value"
            << "lbledtDivide";
        QTest::newRow("predivider of full-width digits")
            << TFields{{"lbledtDivide", QString::fromUtf8("\xEF\xBC\x91")}}
            << QStringList{"Predivision factor must be valid number!"} << ""
            << "lbledtDivide";
        QTest::newRow("UHF reading too long")
            << TFields{{"edtObservedU", QString(256, '1')}} << QStringList{} << "Range check error"
            << "edtObservedU";
    }
    void sameTextsSameOutcome() {
        QFETCH(TFields, fields);
        QFETCH(QStringList, notices);
        QFETCH(QString, error);
        QFETCH(QString, input);

        const TTempDir windowDir;
        OpenWindow(windowDir.path());
        for (const auto& [name, text] : fields) {
            Control<QLineEdit>(name)->setText(text);
        }
        Control<QPushButton>("btnCalculate")->click();
        QCOMPARE(presenter_->notices, notices);
        QCOMPARE(presenter_->errors, error.isEmpty() ? QStringList{} : QStringList{error});
        // Once the box is closed, the focus is in the field it was about, and a screen reader
        // hears what the box said as the field's description.
        if (!input.isEmpty()) {
            QCOMPARE(QApplication::focusWidget(), Control<QWidget>(input));
            const QString said = error.isEmpty() ? notices.back() : error;
            QVERIFY2(Control<QWidget>(input)->accessibleDescription().startsWith(said + '\n'),
                     qPrintable(Control<QWidget>(input)->accessibleDescription()));
        }

        const TTempDir calcDir;
        std::vector<std::string> args;
        for (const auto& [name, text] : fields) {
            args.push_back(kOptions.at(name));
            args.push_back(text.toStdString());
        }
        const auto calc = RunProcess(CADRIMO_CALC_PATH, args, calcDir.path());
        // Its standard output: the result lines, then each notice on its own line.
        QString shown = QString::fromStdString(calc.out);
        shown.remove(QRegularExpression("^T1=\\d+ T2=\\d+ T3=\\d+ Z=\\d+\\n",
                                        QRegularExpression::MultilineOption));
        QCOMPARE(shown, notices.isEmpty() ? QString() : notices.join('\n') + '\n');
        // Its error line names the field's option. The warnings about characters the reading
        // leaves out are the command line's own, for whoever wrote its arguments.
        const QString named =
            input.isEmpty() ? "" : QString::fromStdString(kOptions.at(input)) + ": ";
        QString err = QString::fromStdString(calc.err);
        err.remove(QRegularExpression("^cadrimo-calc: warning: [^\\n]*\\n",
                                      QRegularExpression::MultilineOption));
        QCOMPARE(err, error.isEmpty() ? QString() : "cadrimo-calc: error: " + named + error + '\n');
        QCOMPARE(calcDir.Files(), windowDir.Files());
    }
};

QTEST_MAIN(TFrontEndsAgreeTest)
#include "front_ends_agree_test.moc"
