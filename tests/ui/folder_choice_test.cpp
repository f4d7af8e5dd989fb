// The window chooses its folder: Ctrl+O and the context menus of the panel and its fields, the
// first Calculate of a start from the desktop (--ask-folder), the Calculate button's tooltip;
// and About on F1. The folder dialog is answered by the tests' presenter.

#include "calc/version.h"
#include "ui/about_box.h"
#include "ui/announcement.h"
#include "ui/message_presenter.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <memory>

namespace {

std::filesystem::path PathOf(const QString& dir) {
    return QFile::encodeName(dir).toStdString();
}

QStringList EntriesOf(const QMenu& menu) {
    QStringList entries;
    for (const QAction* action : menu.actions()) {
        entries << action->text();
    }
    return entries;
}

// The window's own entries, each with its key, as Qt lists the fields' keys.
const QStringList kWindowEntries{QString::fromUtf8("Choose folder\u2026\tCtrl+O"),
                                 "About Cadrimo\tF1"};

// The texts a window announces, each as it is shown.
class TAnnounced final : public QObject {
public:
    explicit TAnnounced(QWidget& window)
        : announcement_(window.findChild<cadrimo::ui::TAnnouncement*>()) {
        announcement_->installEventFilter(this);
    }
    QStringList texts;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            texts << announcement_->Text();
        }
        return false;
    }

private:
    cadrimo::ui::TAnnouncement* announcement_;
};

} // namespace

class TFolderChoiceTest : public TWindowFixture {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> chosenDir_;

    // The tooltip's line that names the folder, below the line that says what the button does.
    QString ToolTip() const {
        return Control<QPushButton>("btnCalculate")->toolTip().section('\n', 1, 1);
    }
    QStringList Entries(const QString& dir) const {
        return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private slots:
    // The working directory is a fresh folder, so that a run written there shows.
    void init() {
        EnterFreshWorkDir();
        chosenDir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(chosenDir_->isValid());
        OpenWindow(PathOf(workDir_->path()));
    }

    void cleanup() {
        TWindowFixture::cleanup();
        LeaveWorkDir();
        chosenDir_.reset();
    }

    // The folder chosen is said as the dialog closes; a cancelled dialog says nothing.
    void ctrlOChoosesTheFolderOfEveryLaterRun() {
        const TAnnounced announced(*window_);
        QCOMPARE(ToolTip(), "Writes the include files into " + workDir_->path());
        presenter_->folderAnswer = PathOf(chosenDir_->path());
        QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(presenter_->folderDialogStarts,
                 std::vector<std::filesystem::path>{PathOf(workDir_->path())});
        QCOMPARE(ToolTip(), "Writes the include files into " + chosenDir_->path());
        QTRY_COMPARE(announced.texts, QStringList{"Folder: " + chosenDir_->path()});

        ClickCalculate();
        ClickCalculate();
        QStringList written = FilesOf(cadrimo::kAllLed);
        written.sort(); // as the folder lists them
        QCOMPARE(Entries(chosenDir_->path()), written);
        QVERIFY(Entries(workDir_->path()).isEmpty());
        QVERIFY2(presenter_->noticeInformation.value(0).contains(chosenDir_->path()),
                 qPrintable(presenter_->noticeInformation.value(0)));

        // Cancel keeps the folder; the dialog opens at the one chosen before.
        presenter_->folderAnswer.reset();
        QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(presenter_->folderDialogStarts.back(), PathOf(chosenDir_->path()));
        QCOMPARE(ToolTip(), "Writes the include files into " + chosenDir_->path());
        QCOMPARE(announced.texts.size(), 3); // the folder, then the two runs
    }

    // Qt's own folder dialog, with its "Look in" list labelled, which names it for screen
    // readers.
    void theFolderDialogNamesItsLookInList() {
        const std::unique_ptr<QFileDialog> dialog =
            cadrimo::ui::MakeFolderDialog(window_.get(), PathOf(chosenDir_->path()));
        QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
        QCOMPARE(QDir(dialog->directory()).canonicalPath(),
                 QDir(chosenDir_->path()).canonicalPath());
        auto* lookIn = dialog->findChild<QComboBox*>("lookInCombo");
        QVERIFY(lookIn != nullptr);
        QStringList labels;
        for (const auto& [label, relation] :
             QAccessible::queryAccessibleInterface(lookIn)->relations(QAccessible::Label)) {
            labels << label->text(QAccessible::Name);
        }
        QCOMPARE(labels, QStringList{dialog->labelText(QFileDialog::LookIn)});
    }

    // Started with a file, the window says whose folder it writes into, until another is
    // chosen.
    void aFilesFolderIsNamedAsSuch() {
        window_->TakeFolderOfFile("counter.asm");
        QCOMPARE(ToolTip(), "Writes the include files into " + workDir_->path() +
                                " (the folder of counter.asm)");
        QCOMPARE(Control<QPushButton>("btnCalculate")->accessibleDescription().section('\n', 1, 1),
                 ToolTip());
        presenter_->folderAnswer = PathOf(chosenDir_->path());
        QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(ToolTip(), "Writes the include files into " + chosenDir_->path());
    }

    // A field's context menu holds its own entries and the window's, by the mouse, the Menu key
    // (as Qt sends it: to the focus, at its caret) or Shift+F10; on the rest of the panel, the
    // window's alone. A menu opened from the keyboard starts on an entry, which screen readers
    // then read.
    void contextMenusHoldTheWindowsEntries_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("fieldEntries");
        QTest::newRow("a field, Menu key") << "edtXtal"
                                           << "Menu key" << true;
        QTest::newRow("a result, Shift+F10") << "ledtT1"
                                             << "Shift+F10" << true;
        QTest::newRow("the selector, Shift+F10") << "cmbSelect"
                                                 << "Shift+F10" << true;
        QTest::newRow("a field, mouse") << "edtIF"
                                        << "mouse" << true;
        QTest::newRow("a button, Shift+F10") << "btnCalculate"
                                             << "Shift+F10" << false;
        QTest::newRow("the panel, mouse") << "Panel1"
                                          << "mouse" << false;
    }
    void contextMenusHoldTheWindowsEntries() {
        QFETCH(QString, control);
        QFETCH(QString, how);
        QFETCH(bool, fieldEntries);
        auto* target = Control<QWidget>(control);
        target->setFocus();
        QWidget* focused = QApplication::focusWidget();
        if (how == "Shift+F10") {
            QTest::keyClick(focused, Qt::Key_F10, Qt::ShiftModifier);
        } else {
            const QPoint at = target->rect().center();
            QContextMenuEvent event(how == "mouse" ? QContextMenuEvent::Mouse
                                                   : QContextMenuEvent::Keyboard,
                                    at, target->mapToGlobal(at));
            QApplication::sendEvent(how == "mouse" ? target : focused, &event);
        }
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
        auto* menu = static_cast<QMenu*>(QApplication::activePopupWidget());

        QStringList expected = kWindowEntries;
        if (fieldEntries) {
            auto* combo = qobject_cast<QComboBox*>(target);
            auto* field = combo != nullptr ? combo->lineEdit() : static_cast<QLineEdit*>(target);
            const std::unique_ptr<QMenu> own(field->createStandardContextMenu());
            expected = EntriesOf(*own) + QStringList{""} + kWindowEntries;
        }
        QCOMPARE(EntriesOf(*menu), expected);
        QCOMPARE(menu->activeAction() != nullptr, how != "mouse");

        presenter_->folderAnswer = PathOf(chosenDir_->path());
        menu->actions().at(menu->actions().size() - 2)->trigger();
        menu->close();
        QCOMPARE(presenter_->folderDialogStarts.size(), 1u);
        QCOMPARE(ToolTip(), "Writes the include files into " + chosenDir_->path());
    }

    // The tooltip tells the keys of the actions no control shows.
    void calculateToolTipNamesTheKeys() {
        const QString keys = Control<QPushButton>("btnCalculate")->toolTip().section('\n', 2);
        for (const char* name : {"actChooseFolder", "actAbout"}) {
            const auto* action = window_->findChild<QAction*>(name);
            QVERIFY2(keys.contains(action->shortcut().toString(QKeySequence::NativeText)), name);
        }
    }

    void f1ShowsAbout() {
        QTest::keyClick(window_.get(), Qt::Key_F1);
        QCOMPARE(presenter_->abouts.size(), 1);
        const QString about = presenter_->abouts.front();
        for (const QString& part :
             {QString("Cadrimo ") + cadrimo::kVersion, QString("man cadrimo and man cadrimo-calc"),
              QString(cadrimo::ui::kCopyright), QString(cadrimo::ui::kLicence)}) {
            QVERIFY2(about.contains(part), qPrintable(part));
        }
        QVERIFY(presenter_->notices.isEmpty());
    }

    // About names the holder and the years that LICENSE and the package's copyright file name.
    void theCopyrightIsLicensesAndThePackages() {
        const QString about = QString(cadrimo::ui::kCopyright);
        const QString holder = about.mid(QString("Copyright ").size());
        QFile licence(CADRIMO_LICENSE_PATH);
        QVERIFY(licence.open(QIODevice::ReadOnly));
        const QString licenceText = QString::fromUtf8(licence.readAll());
        QVERIFY2(licenceText.startsWith("MIT License"), qPrintable(licenceText));
        QVERIFY2(licenceText.contains("Copyright (c) " + holder), qPrintable(holder));
        QFile copyright(CADRIMO_COPYRIGHT_PATH);
        QVERIFY(copyright.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(copyright.readAll());
        QVERIFY2(text.contains("Files: *\nCopyright: " + holder + "\nLicense: Expat\n"),
                 qPrintable(text));
    }

    // Started from the desktop without a folder: the first Calculate asks, at home; Cancel
    // starts no run; the folder chosen then serves every later run without asking again.
    void askFolderAsksAtTheFirstCalculate() {
        window_->AskForFolderFirst();
        QCOMPARE(ToolTip(), QString("Asks first which folder the include files go into"));
        presenter_->folderAnswer.reset();
        ClickCalculate();
        QCOMPARE(presenter_->folderDialogStarts,
                 std::vector<std::filesystem::path>{PathOf(QDir::homePath())});
        QVERIFY(presenter_->notices.isEmpty());
        QVERIFY(presenter_->errors.isEmpty());
        QVERIFY(Entries(workDir_->path()).isEmpty());
        QVERIFY(Control("ledtT1")->text().isEmpty());

        // The run's announcement follows the folder's choice; the folder is not said apart.
        const TAnnounced announced(*window_);
        presenter_->folderAnswer = PathOf(chosenDir_->path());
        ClickCalculate();
        QCOMPARE(announced.texts.size(), 1);
        QVERIFY2(!announced.texts.front().startsWith("Folder:"),
                 qPrintable(announced.texts.front()));
        ClickCalculate();
        QCOMPARE(presenter_->folderDialogStarts.size(), 2u);
        QCOMPARE(presenter_->notices.size(), 2);
        QCOMPARE(Entries(chosenDir_->path()).size(), FilesOf(cadrimo::kAllLed).size());
        QVERIFY(Entries(workDir_->path()).isEmpty());
        QCOMPARE(ToolTip(), "Writes the include files into " + chosenDir_->path());
    }
};

QTEST_MAIN(TFolderChoiceTest)
#include "folder_choice_test.moc"
