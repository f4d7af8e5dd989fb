// The window in use: the selector and the predivider, Calculate with its notices, errors and busy
// cursor, and what happens to a Calculate or a Close that arrives while a run is in progress.

#include "calc/notices.h"
#include "calc/project_table.h"
#include "window_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>
#include <pwd.h>
#include <unistd.h>

namespace {

QString Notice(const std::string& text) {
    return QString::fromStdString(text);
}

const QString kLedCompleted = Notice(cadrimo::kNoticeLedCompleted);
const QString kHfCompleted = Notice(cadrimo::kNoticeHfCompleted);
const QString kUhfCompleted = Notice(cadrimo::kNoticeUhfCompleted);

using cadrimo::kAllLcd;
using cadrimo::kLcdN;
using cadrimo::kLedN;
constexpr int kVhfUhf64 = 2; // the table's row of that label

// "2.5" written with the user's decimal separator, which passes the predivider check.
QString LocaleFraction() {
    return QString("2") + QLocale::system().decimalPoint() + "5";
}

// The user database's name of `uid`, else the number.
QString UserName(uid_t uid) {
    const passwd* entry = ::getpwuid(uid);
    return entry != nullptr ? QString::fromLocal8Bit(entry->pw_name) : QString::number(uid);
}

// The other separator of the two, which does not.
QString OtherFraction() {
    return QLocale::system().decimalPoint() == QString(",") ? "2.5" : "2,5";
}

} // namespace

class TWindowRunTest : public TWindowFixture {
    Q_OBJECT

private:
    QString Text(const QString& name) const { return Control(name)->text(); }
    // T1 T2 T3 T4 Z as the fields show them.
    QString TimingFields() const {
        return QStringList{Text("ledtT1"), Text("ledtT2"), Text("ledtT3"), Text("ledtT4"),
                           Text("ledtZ")}
            .join(' ');
    }
    bool Written(const char* file) const { return QFile::exists(workDir_->filePath(file)); }
    QComboBox* Selector() const { return Control<QComboBox>("cmbSelect"); }

private slots:
    // Calculate writes its include files into the working directory: a fresh one for each test.
    void init() {
        EnterFreshWorkDir();
        TWindowFixture::init();
    }

    void cleanup() {
        TWindowFixture::cleanup();
        LeaveWorkDir();
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void predividerFollowsTheChosenEntry() {
        QCOMPARE(Selector()->count(), cadrimo::kProjectCount);
        for (const cadrimo::TProjectInfo& row : cadrimo::ProjectTable()) {
            Selector()->setCurrentIndex(row.index);
            QCOMPARE(Text("lbledtDivide"),
                     QString::fromUtf8(row.predividerText.data(),
                                       static_cast<qsizetype>(row.predividerText.size())));
        }
    }

    // As the user does it: VHF_UHF/64 from the drop-down list, then LED:N with the keyboard.
    void predividerFollowsTheUser() {
        QComboBox* selector = Selector();
        selector->showPopup();
        QAbstractItemView* list = selector->view();
        QVERIFY(QTest::qWaitForWindowExposed(list->window()));
        const QRect row = list->visualRect(list->model()->index(kVhfUhf64, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(selector->currentIndex(), kVhfUhf64);
        QCOMPARE(Text("lbledtDivide"), QString("64"));

        selector->setFocus();
        for (int i = kVhfUhf64; i < kLedN; ++i) {
            QTest::keyClick(selector, Qt::Key_Down);
        }
        QCOMPARE(selector->currentIndex(), kLedN);
        QCOMPARE(Text("lbledtDivide"), QString("1"));
        // The user enters N, which the next selection would reset.
        Control("lbledtDivide")->setText("5");
        QCOMPARE(Text("lbledtDivide"), QString("5"));
    }

    // Typing into the selector's text: an entry is selected while the text is its label; the
    // selector completes a typed beginning of a label to the whole label.
    void predividerFollowsTypedText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("predivider");
        QTest::newRow("no label") << "xyz" << -1 << "1";
        QTest::newRow("beginning of a label") << "VHF_UHF/12" << 3 << "128";
        QTest::newRow("other case") << "vhf_uhf/25" << 1 << "256";
        QTest::newRow("digits") << "8" << 4 << "1";
        QTest::newRow("past a label") << "ATV 256 x" << -1 << "1";
    }
    void predividerFollowsTypedText() {
        QFETCH(QString, typed);
        QFETCH(int, selected);
        QFETCH(QString, predivider);
        Selector()->setCurrentIndex(kVhfUhf64);
        QCOMPARE(Text("lbledtDivide"), QString("64"));

        QLineEdit* field = Selector()->lineEdit();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, typed);
        QCOMPARE(window_->SelectedProjectIndex(), selected);
        QCOMPARE(Text("lbledtDivide"), predivider);
        // Enter keeps the list as it is and the selection with it.
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(Selector()->count(), cadrimo::kProjectCount);
        QCOMPARE(window_->SelectedProjectIndex(), selected);
        QCOMPARE(Text("lbledtDivide"), predivider);
    }

    // A run without a selected entry stops after the checks, before any file.
    void calculateWithoutSelectedEntry() {
        Selector()->lineEdit()->setText("my own project");
        QCOMPARE(window_->SelectedProjectIndex(), -1);
        ClickCalculate();
        QCOMPARE(presenter_->notices, QStringList{Notice(cadrimo::kNoticeSelectProject)});
        QVERIFY(!Written("iftable.inc"));
        QCOMPARE(TimingFields(), QString("    "));
    }

    void calculateShowsAndWritesResults_data() {
        QTest::addColumn<int>("project");
        QTest::addColumn<QString>("predivider");
        QTest::addColumn<QStringList>("fieldsAtNotices");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("All LED") << 0 << "1" << QStringList{"161 175 49  1"}
                                 << QStringList{kLedCompleted} << "161 175 49  1" << FilesOf(0);
        // The first band is searched like All LED; the fields end with the second band's values.
        QTest::newRow("VHF_UHF/64")
            << kVhfUhf64 << "64" << QStringList{"161 175 49  1", "31 141 49  1"}
            << QStringList{kHfCompleted, kUhfCompleted} << "31 141 49  1" << FilesOf(kVhfUhf64);
        // An LCD result shows T4 and needs no notice.
        QTest::newRow("All LCD") << kAllLcd << "1" << QStringList{} << QStringList{}
                                 << "11 10 240 203 8" << FilesOf(kAllLcd);
    }
    void calculateShowsAndWritesResults() {
        QFETCH(int, project);
        QFETCH(QString, predivider);
        QFETCH(QStringList, fieldsAtNotices);
        QFETCH(QStringList, notices);
        QFETCH(QString, fields);
        QFETCH(QStringList, files);
        Selector()->setCurrentIndex(project);
        QCOMPARE(Text("lbledtDivide"), predivider);
        QStringList seen;
        presenter_->onNotice = [&](const QString&) { seen << TimingFields(); };

        ClickCalculate();
        QCOMPARE(presenter_->notices, notices);
        QCOMPARE(seen, fieldsAtNotices);
        QCOMPARE(TimingFields(), fields);
        QVERIFY(presenter_->errors.isEmpty());
        for (const QString& file : files) {
            QVERIFY2(Written(qPrintable(file)), qPrintable(file));
        }
        QCOMPARE(QDir(workDir_->path()).entryList(QDir::Files).size(), files.size());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // The window writes into the folder it was started for, whatever the working directory;
    // each notice names that folder and the files this run has written so far, a notice before
    // any file names none, and an LCD result shows no notice and gets none.
    void noticesSayWhereTheFilesWent_data() {
        QTest::addColumn<int>("project");
        QTest::addColumn<QString>("xtal");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("informative");
        const QString led = WrittenTo(FilesOf(0));
        QTest::newRow("one band") << 0 << "10"
                                  << "1000000" << QStringList{led};
        QTest::newRow("two bands") << kVhfUhf64 << "10"
                                   << "1000000" << QStringList{led, WrittenTo(FilesOf(kVhfUhf64))};
        QTest::newRow("second band not found") << 1 << "12"
                                               << "1000000" << QStringList{led, led};
        QTest::newRow("ratio notice after the IF table")
            << 0 << "10"
            << "" << QStringList{WrittenTo(FilesOf(0, cadrimo::TFileBand::BeforeBands))};
        QTest::newRow("LCD not found after the IF table")
            << kLcdN << "20"
            << "1000000" << QStringList{WrittenTo(FilesOf(kLcdN, cadrimo::TFileBand::BeforeBands))};
        QTest::newRow("input notice before any file") << 0 << ""
                                                      << "1000000" << QStringList{""};
        QTest::newRow("LCD found") << kAllLcd << "10"
                                   << "1000000" << QStringList{};
    }
    void noticesSayWhereTheFilesWent() {
        QFETCH(int, project);
        QFETCH(QString, xtal);
        QFETCH(QString, expected);
        QFETCH(QStringList, informative);
        const QTemporaryDir target;
        QVERIFY(target.isValid());
        OpenWindow(target.path().toStdString());
        Selector()->setCurrentIndex(project);
        if (project == kLcdN) {
            Control("lbledtDivide")->setText("400");
        }
        Control("edtXtal")->setText(xtal);
        Control("edtExpected")->setText(expected);
        ClickCalculate();
        QVERIFY(presenter_->errors.isEmpty());
        QCOMPARE(presenter_->noticeInformation, informative.replaceInStrings("%1", target.path()));
        QCOMPARE(window_->windowTitle(), QString("Cadrimo for LED and LCD Projects"));
        QVERIFY(QDir(workDir_->path()).isEmpty());

        // The next run starts its list afresh.
        presenter_->noticeInformation.clear();
        ClickCalculate();
        QCOMPARE(presenter_->noticeInformation, informative);
    }

    // Without a folder of its own the window writes into the working directory, and says so.
    void noticeNamesTheWorkingDirectory() {
        ClickCalculate();
        QCOMPARE(presenter_->noticeInformation,
                 QStringList{WrittenTo(FilesOf(0)).arg(QDir::currentPath())});
        QVERIFY(Written("z4led.inc"));
    }

    // An error box caused by a file names it, after the files written before it; other errors
    // name what was written before them, if anything.
    void errorsSayWhereTheFilesWent() {
        const QTemporaryDir target;
        QVERIFY(target.isValid());
        QVERIFY(QDir(target.path()).mkdir("z4led.inc"));
        OpenWindow(target.path().toStdString());
        ClickCalculate();
        QCOMPARE(presenter_->errors.size(), 1);
        QCOMPARE(presenter_->errorInformation,
                 QStringList{"Written to " + target.path() + ": iftable.inc, t1234led.inc\n" +
                             "Not written to " + target.path() + ": z4led.inc"});

        Selector()->setCurrentIndex(kLedN);
        Control("lbledtDivide")->setText("100000");
        ClickCalculate();
        QCOMPARE(presenter_->errors.last(), QString("Integer overflow"));
        QCOMPARE(presenter_->errorInformation.last(), QString());
    }

    // A link another user could have planted is refused, and the box names it and its owner.
    void errorsNameARefusedLink() {
        const QTemporaryDir target;
        QVERIFY(target.isValid());
        QVERIFY(QFile::setPermissions(target.path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::WriteOther |
                                          QFileDevice::ExeOther));
        const QByteArray link = QFile::encodeName(target.path() + "/iftable.inc");
        QVERIFY(::symlink("elsewhere.inc", link.constData()) == 0);
        if (::lchown(link.constData(), 65534, 65534) != 0) {
            QSKIP("giving a link to another user needs root");
        }
        OpenWindow(target.path().toStdString());
        ClickCalculate();
        QCOMPARE(presenter_->errors, QStringList{"File access denied"});
        QCOMPARE(presenter_->errorInformation,
                 QStringList{"Not written to " + target.path() + ": iftable.inc\n" + target.path() +
                             "/iftable.inc: a link of user " + UserName(65534) +
                             " in a folder others may write: not followed"});
        QVERIFY(!QFile::exists(target.path() + "/elsewhere.inc"));
    }

    // The run reads the fields as they are at the click, edits included.
    void calculateReadsTheEditedFields() {
        Control("edtXtal")->setText("25");
        ClickCalculate();
        QCOMPARE(presenter_->notices, QStringList{Notice(cadrimo::kNoticeXtalRange)});
        Control("edtXtal")->setText("10");
        Control("edtExpected")->setText("");
        ClickCalculate();
        QCOMPARE(presenter_->notices.last(), Notice(cadrimo::RatioNotice("10")));
    }

    // The suite runs in the C and in a decimal-comma locale: only the predivider check follows
    // it; the numeric fields and the files do not.
    void predividerCheckFollowsTheLocale() {
        Control("lbledtDivide")->setText(LocaleFraction());
        ClickCalculate();
        QCOMPARE(presenter_->errors,
                 QStringList{"'" + LocaleFraction() + "' is not a valid integer value"});
        Control("lbledtDivide")->setText(OtherFraction());
        ClickCalculate();
        QCOMPARE(presenter_->notices, QStringList{Notice(cadrimo::kNoticePredividerInvalid)});
    }
    void numbersReadAndWriteTheSameInEveryLocale() {
        Control("edtXtal")->setText("10,5");
        Control("edtIF")->setText("10.7");
        ClickCalculate();
        const QString withComma = TimingFields();
        QFile table(workDir_->filePath("iftable.inc"));
        QVERIFY(table.open(QIODevice::ReadOnly));
        QCOMPARE(table.readAll(), QByteArray("; IF: 10.700000\r\n"
                                             "           retlw      010h\r\n"
                                             "           retlw      053h\r\n"
                                             "           retlw      0B0h\r\n"));
        Control("edtXtal")->setText("10.5");
        ClickCalculate();
        QCOMPARE(TimingFields(), withComma);
        QCOMPARE(presenter_->notices.size(), 2);
        QCOMPARE(presenter_->notices.last(), kLedCompleted);
    }

    void errorIsShownAndWindowStaysUsable() {
        Selector()->setCurrentIndex(kLedN);
        Control("lbledtDivide")->setText("100000");
        Control("ledtT1")->setText("stale");
        ClickCalculate();
        QCOMPARE(presenter_->errors, QStringList{"Integer overflow"});
        QVERIFY(presenter_->notices.isEmpty());
        QCOMPARE(TimingFields(), QString("    "));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(window_->isVisible());

        Control("lbledtDivide")->setText("1");
        ClickCalculate();
        QCOMPARE(presenter_->notices, QStringList{kLedCompleted});
        QCOMPARE(TimingFields(), QString("161 175 49  1"));
        QCOMPARE(presenter_->errors.size(), 1);
    }

    // The hourglass shows while the run works and the arrow over its notices; afterwards the
    // cursor is what it was, however the run ended.
    void cursorIsRestored_data() {
        QTest::addColumn<QString>("xtal");
        QTest::addColumn<QString>("predivider");
        QTest::addColumn<int>("notices");
        QTest::addColumn<int>("errors");
        QTest::newRow("early notice") << ""
                                      << "1" << 1 << 0;
        QTest::newRow("error") << "10" << LocaleFraction() << 0 << 1;
        QTest::newRow("completed") << "10"
                                   << "1" << 1 << 0;
    }
    void cursorIsRestored() {
        QFETCH(QString, xtal);
        QFETCH(QString, predivider);
        QFETCH(int, notices);
        QFETCH(int, errors);
        Control("edtXtal")->setText(xtal);
        Control("lbledtDivide")->setText(predivider);
        Control("ledtT1")->setText("stale");
        QList<Qt::CursorShape> whileClearing;
        connect(Control("ledtT1"), &QLineEdit::textChanged, this, [&] {
            const QCursor* cursor = QApplication::overrideCursor();
            whileClearing << (cursor ? cursor->shape() : Qt::BitmapCursor);
        });
        QList<Qt::CursorShape> overNotices;
        presenter_->onNotice = [&](const QString&) {
            overNotices << QApplication::overrideCursor()->shape();
        };

        ClickCalculate();
        QCOMPARE(presenter_->notices.size(), notices);
        QCOMPARE(presenter_->errors.size(), errors);
        QVERIFY(!whileClearing.isEmpty());
        QCOMPARE(whileClearing.front(), Qt::WaitCursor);
        QCOMPARE(overNotices, QList<Qt::CursorShape>(notices, Qt::ArrowCursor));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // A Calculate while a run is in progress, inside a notice or at a refresh point, is dropped;
    // the next one after the run works.
    void calculateDuringRunIsDropped_data() {
        QTest::addColumn<bool>("insideNotice");
        QTest::newRow("inside a notice") << true;
        QTest::newRow("at a refresh point") << false;
    }
    void calculateDuringRunIsDropped() {
        QFETCH(bool, insideNotice);
        auto* calculate = Control<QPushButton>("btnCalculate");
        if (insideNotice) {
            presenter_->onNotice = [&](const QString&) {
                if (presenter_->notices.size() == 1) {
                    QTest::mouseClick(calculate, Qt::LeftButton);
                }
            };
        } else {
            QMetaObject::invokeMethod(calculate, &QPushButton::click, Qt::QueuedConnection);
        }
        ClickCalculate();
        QCOMPARE(presenter_->notices, QStringList{kLedCompleted});

        ClickCalculate();
        QCOMPARE(presenter_->notices, (QStringList{kLedCompleted, kLedCompleted}));
    }

    // A Close while a run is in progress, by the window's close or by Ctrl+Q or Ctrl+W, lets
    // the run finish, both bands of it, and then ends the application.
    void closeDuringRunEndsApplicationAfterRun_data() {
        QTest::addColumn<bool>("insideNotice");
        QTest::addColumn<QString>("keys");
        QTest::newRow("inside a notice") << true << "";
        QTest::newRow("at a refresh point") << false << "";
        QTest::newRow("Ctrl+Q inside a notice") << true << "Ctrl+Q";
        QTest::newRow("Ctrl+W at a refresh point") << false << "Ctrl+W";
    }
    void closeDuringRunEndsApplicationAfterRun() {
        QFETCH(bool, insideNotice);
        QFETCH(QString, keys);
        Selector()->setCurrentIndex(kVhfUhf64);
        const auto closeWindow = [&] {
            if (keys.isEmpty()) {
                window_->close();
            } else {
                QTest::keySequence(QApplication::focusWidget(), QKeySequence(keys));
            }
        };
        QList<bool> visibleAfterClose;
        QList<bool> visibleAtNotices;
        presenter_->onNotice = [&](const QString&) {
            visibleAtNotices << window_->isVisible();
            if (insideNotice && presenter_->notices.size() == 1) {
                closeWindow();
                visibleAfterClose << window_->isVisible();
            }
        };
        QVERIFY(ApplicationEndsAfter([&] {
            if (!insideNotice) {
                QTimer::singleShot(0, window_.get(), closeWindow);
            }
            ClickCalculate();
        }));
        QCOMPARE(visibleAfterClose, insideNotice ? QList<bool>{true} : QList<bool>{});
        QCOMPARE(visibleAtNotices, (QList<bool>{true, true}));
        QCOMPARE(presenter_->notices, (QStringList{kHfCompleted, kUhfCompleted}));
        QVERIFY(Written("t123uled.inc"));
        QVERIFY(!window_->isVisible());
    }

    void closeEndsApplication_data() { AddWaysToClose(); }
    void closeEndsApplication() {
        QFETCH(QString, how);
        QVERIFY(ApplicationEndsAfter([&] { CloseWindow(how); }));
        QVERIFY(!window_->isVisible());
        QVERIFY(presenter_->notices.isEmpty());
    }

    // Return and keypad Enter press the focused button, as Space does.
    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        for (const char* button : {"btnCalculate", "btnClose"}) {
            QTest::addRow("%s, Return", button) << button << int(Qt::Key_Return) << 0;
            QTest::addRow("%s, keypad Enter", button)
                << button << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        }
    }
    void enterPressesTheFocusedButton() {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        auto* focused = Control<QPushButton>(button);
        focused->setFocus();
        QCOMPARE(QApplication::focusWidget(), focused);
        const auto press = [&] {
            QTest::keyClick(focused, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        };
        if (button == "btnClose") {
            QVERIFY(ApplicationEndsAfter(press));
            QVERIFY(!window_->isVisible());
            QVERIFY(presenter_->notices.isEmpty());
        } else {
            press();
            QCOMPARE(presenter_->notices, QStringList{kLedCompleted});
            QVERIFY(Written("t1234led.inc"));
        }
    }

    // Enter in a field starts nothing: no run, no file.
    void enterInAFieldStartsNothing() {
        for (const QString name : {"edtXtal", "lbledtDivide", "ledtT1"}) {
            Control(name)->setFocus();
            QTest::keyClick(Control(name), Qt::Key_Return);
            QTest::keyClick(Control(name), Qt::Key_Enter, Qt::KeypadModifier);
            QCOMPARE(QApplication::focusWidget(), Control(name));
        }
        QTest::qWait(50);
        QVERIFY(presenter_->notices.isEmpty());
        QVERIFY(!Written("iftable.inc"));
    }

    void altCStartsCalculation() {
        QTest::keyClick(window_.get(), Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE(presenter_->notices, QStringList{kLedCompleted});
        QCOMPARE(TimingFields(), QString("161 175 49  1"));
        QVERIFY(Written("t1234led.inc"));
    }
};

QTEST_MAIN(TWindowRunTest)
#include "window_run_test.moc"
