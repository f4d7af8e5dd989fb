// The window as a screen reader and a keyboard reach it: every input named and explained, the
// selector by its label, the panel no window of its own, the access keys, one run done with the
// keyboard alone, its notice read and copied, the field a box was about, and each run's results
// announced.

#include "calc/notices.h"
#include "calc/project_table.h"
#include "ui/announcement.h"
#include "ui/message_presenter.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

struct TExpectedName {
    const char* control;
    const char* name;
};

// clang-format off
const TExpectedName kExpectedNames[] = {
    {"edtXtal",      "Xtal [MHz]"},
    {"edtIF",        "IF [MHz]"},
    {"edtObserved",  "VHF Observed"},
    {"edtExpected",  "VHF Expected"},
    {"edtObservedU", "UHF Observed"},
    {"edtExpectedU", "UHF Expected"},
    {"lbledtDivide", "Predivider ratio"},
    {"ledtT1",       "T1"},
    {"ledtT2",       "T2"},
    {"ledtT3",       "T3"},
    {"ledtT4",       "T4"},
    {"ledtZ",        "Z"},
    {"btnCalculate", "Calculate"},
    {"btnClose",     "Close"},
};
// clang-format on

QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// How often a widget has been shown: screen readers hear a notification as it is shown.
class TShowCounter final : public QObject {
public:
    explicit TShowCounter(QWidget* widget) { widget->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        shown += event->type() == QEvent::Show ? 1 : 0;
        return false;
    }
};

constexpr int kVhfUhf64 = 2; // the project table's row of that label

// The focus changes and the text selections of the window's fields, in order. Qt tells screen
// readers of a focus change right after the application's focusChanged, and of a selection as
// the field's selectionChanged.
class TFocusAndSelectionRecorder final : public QObject {
public:
    explicit TFocusAndSelectionRecorder(const QWidget& window) {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            seen << "focus " + (now != nullptr ? now->objectName() : QString());
        });
        for (QLineEdit* field : window.findChildren<QLineEdit*>()) {
            // The selector's own edit is named by the selector.
            const QString name =
                field->objectName().isEmpty() ? field->parent()->objectName() : field->objectName();
            connect(field, &QLineEdit::selectionChanged, this, [this, name, field] {
                seen << (field->hasSelectedText() ? "select " : "deselect ") + name;
            });
        }
    }
    QStringList seen;
};

// The labels a screen reader names `control` by.
QStringList LabelsOf(QWidget* control) {
    QStringList labels;
    for (const auto& [label, relation] : Accessible(control)->relations(QAccessible::Label)) {
        labels << label->object()->objectName();
    }
    return labels;
}

} // namespace

class TWindowAccessTest : public TWindowFixture {
    Q_OBJECT

private slots:
    // Each input and button is named as the user knows it and explained where the user stands;
    // the selector, whose name is its text, is named by its label.
    void everyInputIsNamedAndExplained() {
        for (const TExpectedName& expected : kExpectedNames) {
            auto* control = Control<QWidget>(expected.control);
            const QAccessibleInterface* read = Accessible(control);
            QCOMPARE(read->text(QAccessible::Name), QString(expected.name));
            QVERIFY2(!read->text(QAccessible::Description).isEmpty(), expected.control);
            QCOMPARE(control->toolTip(), read->text(QAccessible::Description));
        }
        auto* selector = Control<QComboBox>("cmbSelect");
        QCOMPARE(LabelsOf(selector), QStringList{"lblSelect"});
        QVERIFY(!selector->toolTip().isEmpty());
        QCOMPARE(LabelsOf(Control("edtXtal")), QStringList{"lblXtal"});
        QCOMPARE(LabelsOf(Control("lbledtDivide")), QStringList{"lbledtDivideLabel"});
    }

    // A "frame" inside the window would be taken for the window, and the focus in it ignored.
    void onlyTheWindowIsAWindow() {
        QCOMPARE(Accessible(Control<QFrame>("Panel1"))->role(), QAccessible::Pane);
        for (QWidget* widget : window_->findChildren<QWidget*>()) {
            if (!widget->isWindow()) {
                QVERIFY2(Accessible(widget)->role() != QAccessible::Window,
                         qPrintable(widget->objectName()));
            }
        }
    }

    // Tab reports the focus, not a move of the caret: a field whose caret moves as it gets the
    // focus tells screen readers so before the focus itself, and Orca, taking the caret move for
    // the focus change, then says nothing (as it did for the empty results on the first round).
    void tabMovesNoCaret() {
        QStringList moved;
        for (QLineEdit* field : window_->findChildren<QLineEdit*>()) {
            connect(field, &QLineEdit::cursorPositionChanged, this,
                    [&moved, field] { moved << field->objectName(); });
        }
        for (int stop = 0; stop < 15; ++stop) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("ledtT2"));
        QCOMPARE(moved, QStringList());
    }

    // A field that Tab, Shift+Tab or an access key enters is reported focused before its text is
    // selected: Orca reads a selection made before the focus as a change of its own, then the
    // field with its text again. The text is selected all the same.
    void focusIsReportedBeforeTheSelection_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("field");
        QTest::newRow("Tab") << "cmbSelect" << int(Qt::Key_Tab) << 0 << "edtExpected";
        QTest::newRow("Shift+Tab")
            << "edtExpectedU" << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "edtExpected";
        QTest::newRow("access key")
            << "ledtZ" << int(Qt::Key_X) << int(Qt::AltModifier) << "edtXtal";
        QTest::newRow("Tab into the selector")
            << "btnClose" << int(Qt::Key_Tab) << 0 << "cmbSelect";
    }
    void focusIsReportedBeforeTheSelection() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, field);
        Control<QWidget>(from)->setFocus();
        QCoreApplication::processEvents();
        const TFocusAndSelectionRecorder recorder(*window_);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget()->objectName(), field);
        QCOMPARE(recorder.seen, (QStringList{"focus " + field, "select " + field}));
    }

    // Alt and the underlined letter of a label go to its field, wherever the focus is.
    void accessKeysReachTheirFields_data() {
        QTest::addColumn<char>("key");
        QTest::addColumn<QString>("field");
        QTest::newRow("P") << 'P' << "cmbSelect";
        QTest::newRow("X") << 'X' << "edtXtal";
        QTest::newRow("I") << 'I' << "edtIF";
        QTest::newRow("R") << 'R' << "lbledtDivide";
    }
    void accessKeysReachTheirFields() {
        QFETCH(char, key);
        QFETCH(QString, field);
        Control("ledtZ")->setFocus();
        QTest::keyClick(window_.get(), Qt::Key(key), Qt::AltModifier);
        QWidget* focused = QApplication::focusWidget();
        if (focused->focusProxy() != nullptr) {
            focused = focused->focusProxy();
        }
        QCOMPARE(focused->objectName(), field);
    }

    // A run that came to results is announced once its last notice is closed, again at the
    // next run with the same text, each band of two by its name and the files by their folder
    // (%1); bad input and errors, whose boxes say it all, are not.
    void eachRunIsAnnounced_data() {
        QTest::addColumn<int>("project");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("announced");
        QTest::newRow("LED") << 0 << "edtXtal"
                             << "10"
                             << "T1=161 T2=175 T3=49 Z=1, 3 files written to %1";
        QTest::newRow("two bands") << kVhfUhf64 << "edtXtal"
                                   << "10"
                                   << "VHF: T1=161 T2=175 T3=49 Z=1; UHF: T1=31 T2=141 T3=49 Z=1, "
                                      "4 files written to %1";
        QTest::newRow("LCD, no notice") << cadrimo::kAllLcd << "edtXtal"
                                        << "10"
                                        << "T1=11 T2=10 T3=240 T4=203 Z=8, 3 files written to %1";
        QTest::newRow("input notice") << 0 << "edtXtal"
                                      << ""
                                      << "";
        QTest::newRow("error") << 0 << "edtIF"
                               << "50000"
                               << "";
    }
    void eachRunIsAnnounced() {
        QFETCH(int, project);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, announced);
        const QTemporaryDir folder;
        OpenWindow(folder.path().toStdString());
        if (!announced.isEmpty()) {
            announced = announced.arg(folder.path());
        }
        auto* announcement = window_->findChild<cadrimo::ui::TAnnouncement*>();
        const TShowCounter counter(announcement);
        QList<int> shownAtNotices;
        presenter_->onNotice = [&](const QString&) { shownAtNotices << counter.shown; };
        Control<QComboBox>("cmbSelect")->setCurrentIndex(project);
        Control(field)->setText(text);

        ClickCalculate();
        QCOMPARE(shownAtNotices, QList<int>(presenter_->notices.size(), 0));
        QCOMPARE(counter.shown, announced.isEmpty() ? 0 : 1);
        QCOMPARE(announcement->Text(), announced);
        QCOMPARE(Accessible(announcement)->text(QAccessible::Name), announced);
        QCOMPARE(Accessible(announcement)->role(), QAccessible::Notification);
        ClickCalculate();
        QCOMPARE(counter.shown, announced.isEmpty() ? 0 : 2);
    }

    // The announcement shows nothing: the window looks the same with it and without it.
    void announcementIsNotSeen() {
        const QTemporaryDir folder;
        OpenWindow(folder.path().toStdString());
        Control<QComboBox>("cmbSelect")->setCurrentIndex(cadrimo::kAllLcd);
        ClickCalculate();
        auto* announcement = window_->findChild<cadrimo::ui::TAnnouncement*>();
        QVERIFY(announcement->isVisible());
        const QImage withIt = window_->grab().toImage();
        announcement->hide();
        QCOMPARE(window_->grab().toImage(), withIt);
    }

    // While another window is active the results wait for this one: a box that has just
    // closed gives it the focus back, which screen readers say, cutting short what they said.
    void announcementWaitsForTheWindow() {
        const QTemporaryDir folder;
        OpenWindow(folder.path().toStdString());
        const TShowCounter counter(window_->findChild<cadrimo::ui::TAnnouncement*>());
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        Control<QComboBox>("cmbSelect")->setCurrentIndex(cadrimo::kAllLcd);
        ClickCalculate();
        QCOMPARE(counter.shown, 0);
        window_->activateWindow();
        QTRY_COMPARE(counter.shown, 1);
    }

    // Tab from the first focus to Calculate, Enter; the notice is read out, copied with Ctrl+C
    // and closed with Enter, and the focus is back on Calculate.
    void keyboardOnlyRun() {
        window_.reset(); // this run has the real boxes
        const QTemporaryDir folder;
        QVERIFY(folder.isValid());
        cadrimo::ui::TMessageBoxPresenter boxes;
        cadrimo::ui::Tform1 window(boxes, folder.path().toStdString());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("ledtT2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("btnCalculate"));

        const QString shown =
            QString::fromStdString(cadrimo::kNoticeLedCompleted) + "\n" +
            WrittenTo(FilesOf(cadrimo::kAllLed)).arg(QDir(folder.path()).absolutePath());
        QString read;
        QString copied;
        // The box is answered once it is open and has the focus, as the user answers it.
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QWidget* focused = QApplication::focusWidget();
            if (box == nullptr || focused == nullptr || focused->window() != box) {
                return;
            }
            answer.stop();
            read = Accessible(box)->text(QAccessible::Description);
            QTest::keyClick(focused, Qt::Key_C, Qt::ControlModifier);
            copied = QGuiApplication::clipboard()->text();
            QTest::keyClick(focused, Qt::Key_Return);
        });
        answer.start(10);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(read, shown);
        QCOMPARE(copied, shown);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QTRY_VERIFY(QApplication::focusWidget() != nullptr);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("btnCalculate"));
    }

    // A box about one field leaves the focus in that field, whose description says what was
    // wrong until its text is changed; a run that ends well leaves the focus where it was.
    void aBoxAboutAFieldLeavesTheFocusThere() {
        QLineEdit* xtal = Control("edtXtal");
        const QString explanation = xtal->accessibleDescription();
        const QString notice = QString::fromStdString(cadrimo::kNoticeXtalRange);
        xtal->setText("40");
        ClickCalculate();
        QCOMPARE(presenter_->notices, QStringList{notice});
        QCOMPARE(QApplication::focusWidget(), xtal);
        QCOMPARE(Accessible(xtal)->text(QAccessible::Description), notice + '\n' + explanation);
        QTest::keyClick(xtal, Qt::Key_Backspace);
        QCOMPARE(Accessible(xtal)->text(QAccessible::Description), explanation);

        xtal->setText("10");
        Control<QPushButton>("btnCalculate")->setFocus();
        ClickCalculate();
        QCOMPARE(presenter_->notices.size(), 2);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("btnCalculate"));
    }
};

QTEST_MAIN(TWindowAccessTest)
#include "window_access_test.moc"
