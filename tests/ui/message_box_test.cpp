// The modal boxes behind the window's presenter, and the decimal separator the window hands to
// a run.

#include "ui/main_window.h"
#include "ui/message_presenter.h"

#include <QAccessible>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

namespace {

using cadrimo::ui::TMessageBox;

// The text holds one line break, so the rows built on it also check that a break inside a text
// survives being described and copied. `xtal` goes in as it is: a long value without spaces stays
// one unbroken word.
QString RatioNotice(const QString& xtal) {
    return "Do you really have " + xtal +
           " MHz Xtal?\nSomething is wrong... Change your selection, please.";
}

// Every line of `edit` lies within its width, and what is taller than the box can be scrolled.
bool ShownWhole(const QTextEdit* edit) {
    // Call this only once the box is shown: the layout, the viewport's size and the scroll bars'
    // visibility are read as they are at that moment.
    const QTextDocument* document = edit->document();
    const int width = edit->viewport()->width();
    // idealWidth() is the width the laid-out lines really take, so a word that was not broken
    // pushes it past the viewport. A visible horizontal scroll bar counts as a failure too.
    const bool fitsAcross =
        document->idealWidth() <= width && !edit->horizontalScrollBar()->isVisible();
    // The document's height is fractional and the viewport's is whole pixels, hence the 1 pixel of
    // slack: 60.4 in a viewport of 60 still fits. Anything taller needs a vertical scroll bar with
    // a range to move in.
    const bool fitsDown =
        document->size().height() <= edit->viewport()->height() + 1 ||
        (edit->verticalScrollBar()->isVisible() && edit->verticalScrollBar()->maximum() > 0);
    return fitsAcross && fitsDown;
}

} // namespace

class TMessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    // Plain texts, exactly as given, and one OK button.
    void noticeAndErrorBoxes() {
        // Each odd part can get lost on its own: `<b>` if the text were taken as rich text, the
        // no-break space if it were read back through toPlainText(), which turns it into an
        // ordinary space.
        const QString text = "Do you really have <b>10\u00a0MHz\tXtal?\nSomething is wrong...";
        const auto notice = cadrimo::ui::MakeNoticeBox(nullptr, text);
        QCOMPARE(notice->Text(), text);
        QCOMPARE(notice->InformativeText(), QString());
        // Without an informative text the second text widget is not created at all, so code that
        // looks it up must expect null.
        QVERIFY(notice->findChild<QTextEdit*>("boxInformativeText") == nullptr);
        QCOMPARE(notice->Kind(), TMessageBox::TKind::Notice);
        QCOMPARE(notice->Buttons()->standardButtons(),
                 QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok));
        // Window modal and application modal both pass here.
        QVERIFY(notice->windowModality() != Qt::NonModal);
        QCOMPARE(notice->windowTitle(), QString("Cadrimo"));

        const auto error =
            cadrimo::ui::MakeErrorBox(nullptr, "File access denied", "In /srv/fw: z4led.inc");
        QCOMPARE(error->Text(), QString("File access denied"));
        QCOMPARE(error->InformativeText(), QString("In /srv/fw: z4led.inc"));
        QCOMPARE(error->Kind(), TMessageBox::TKind::Error);
        QVERIFY(error->findChild<QWidget*>("boxIcon") != nullptr);
    }

    // OK, Enter and Escape close the box.
    void boxCloses_data() {
        // The key travels as an int and is cast back for keyClick(). Space works by pressing the
        // focused button, so that row depends on OK having the focus.
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void boxCloses() {
        QFETCH(int, key);
        const auto box = cadrimo::ui::MakeNoticeBox(nullptr, "Xtal frequency cant be empty!");
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        box->activateWindow();
        // Focus arrives only after the window system has activated the box, so this waits for it.
        // Until then focusWidget() may be null, and the key below would have no target.
        QTRY_COMPARE(QApplication::focusWidget(), box->findChild<QWidget*>("btnOk"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QTRY_VERIFY(!box->isVisible());
    }

    // Screen readers hear a box as an alert: its caption, which names an error, then what it
    // shows. Ctrl+C copies the same, exactly as shown, and leaves the box open.
    void boxIsReadAndCopiedAsShown_data() {
        using TKind = cadrimo::ui::TMessageBox::TKind;
        QTest::addColumn<TKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("informative");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        const QString ratio = RatioNotice("10");
        // With no informative text, what is shown is the text alone, without a trailing line
        // break.
        QTest::newRow("notice") << TKind::Notice << ratio << QString() << "Cadrimo" << ratio;
        QTest::newRow("notice with files")
            << TKind::Notice << ratio << "Written to /srv/fw: iftable.inc"
            << "Cadrimo" << ratio + "\nWritten to /srv/fw: iftable.inc";
        QTest::newRow("waiting")
            << TKind::Waiting << "Waiting for another run to finish writing into this folder."
            << "Folder: /srv/fw"
            << "Cadrimo"
            << "Waiting for another run to finish writing into this folder.\nFolder: /srv/fw";
        // The informative text has two lines of its own, so three lines are read and copied: the
        // error, then both file lines.
        QTest::newRow("error")
            << TKind::Error << "Integer overflow"
            << "Written to /srv/fw: iftable.inc\nNot written to /srv/fw: z4led.inc"
            << "Cadrimo error"
            << "Integer overflow\nWritten to /srv/fw: iftable.inc\n"
               "Not written to /srv/fw: z4led.inc";
    }
    void boxIsReadAndCopiedAsShown() {
        using TKind = cadrimo::ui::TMessageBox::TKind;
        QFETCH(TKind, kind);
        QFETCH(QString, text);
        QFETCH(QString, informative);
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        const auto box = std::make_unique<cadrimo::ui::TMessageBox>(kind, text, informative);
        QCOMPARE(box->windowTitle(), caption);
        // Queried before show(), so the name and description must already be in place when the box
        // is constructed.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(box.get());
        QCOMPARE(read->role(), QAccessible::AlertMessage);
        QCOMPARE(read->text(QAccessible::Name), caption);
        QCOMPARE(read->text(QAccessible::Description), shown);

        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        box->activateWindow();
        // A waiting box has Cancel where the other kinds have OK, and that button takes the focus.
        QTRY_COMPARE(QApplication::focusWidget(),
                     box->findChild<QWidget*>(kind == TKind::Waiting ? "btnCancel" : "btnOk"));
        // Emptied first, so that text left by an earlier row cannot pass for a copy made by this
        // one.
        QGuiApplication::clipboard()->clear();
        // The key goes to the focused button, not to a text widget with a selection, so the box
        // itself has to answer Ctrl+C from there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), shown);
        QVERIFY(box->isVisible());
    }

    // A long quote wraps inside the screen, between words where it can and anywhere else, and
    // the box keeps its exact text.
    void longTextsAreShownWhole_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("informative");
        // "10" and 250 letters make one word of 252 characters, which can only be broken inside
        // the word.
        QTest::newRow("250 letters in one word")
            << RatioNotice("10" + QString(250, 'x')) << QString();
        // Both texts hold a long unbroken run here, so both text widgets have to wrap.
        QTest::newRow("300-digit quote")
            << "'" + QString(300, '7') + "' is not a valid integer value"
            << "Written to /tmp/" + QString(200, 'd') + ": iftable.inc";
        // Each of the 80 repeats ends in a line break, so this row tests height rather than width.
        QTest::newRow("many lines")
            << QString("Do you really have 10 MHz Xtal?\n").repeated(80) << QString();
        QTest::newRow("short") << "Xtal frequency cant be empty!"
                               << "Written to /srv/firmware/counter: iftable.inc";
    }
    void longTextsAreShownWhole() {
        QFETCH(QString, text);
        QFETCH(QString, informative);
        const auto box = cadrimo::ui::MakeNoticeBox(nullptr, text, informative);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QCOMPARE(box->Text(), text);
        QCOMPARE(box->InformativeText(), informative);
        // frameGeometry() includes the window's frame and title bar, and availableGeometry()
        // leaves out the desktop's panels, so the whole window has to fit.
        QVERIFY(box->frameGeometry().width() <= box->screen()->availableGeometry().width());
        QVERIFY(box->frameGeometry().height() <= box->screen()->availableGeometry().height());
        QVERIFY(ShownWhole(box->findChild<QTextEdit*>("boxText")));
        // The informative widget does not exist for an empty text, and ShownWhole() would
        // dereference null.
        if (!informative.isEmpty()) {
            QVERIFY(ShownWhole(box->findChild<QTextEdit*>("boxInformativeText")));
        }
        QVERIFY(box->findChild<QWidget*>("btnOk")->isVisible());
        // The row's name makes the file name, as in cadrimo-box-250-letters-in-one-word.png, so
        // rows need distinct names to keep their pictures apart. save() returns false if the
        // folder cannot be written, which fails the row.
        const QString name = QString(QTest::currentDataTag()).replace(' ', '-');
        QVERIFY(box->grab().save(CADRIMO_PICTURE_DIR "/cadrimo-box-" + name + ".png"));
    }

    void decimalSeparatorOfLocale_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<char>("separator");
        QTest::newRow("C") << QLocale::c() << '.';
        // The country matters as well as the language: Swiss German, for one, writes a decimal
        // point.
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << ',';
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << '.';
        // Its separator is no single byte: the point stands in.
        QTest::newRow("Arabic") << QLocale(QLocale::Arabic, QLocale::Egypt) << '.';
    }
    void decimalSeparatorOfLocale() {
        QFETCH(QLocale, locale);
        QFETCH(char, separator);
        // The locale is passed in, so the result does not depend on the locale the test runs
        // under.
        QCOMPARE(cadrimo::ui::DecimalSeparatorOf(locale), separator);
    }
};

// Creates the QApplication that widgets and the clipboard need before the first slot runs. The moc
// file is included after it because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TMessageBoxTest)
#include "message_box_test.moc"
