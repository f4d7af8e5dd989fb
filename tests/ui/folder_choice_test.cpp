// The window chooses its folder: Ctrl+O and the panel's context menu, the first Calculate of a
// start from the desktop (--ask-folder), the Calculate button's tooltip; and About on F1. The
// folder dialog is answered by the tests' presenter.

#include "calc/version.h"
#include "ui/about_box.h"
#include "window_fixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

namespace {

std::filesystem::path PathOf(const QString& dir) {
    return QFile::encodeName(dir).toStdString();
}

} // namespace

class TFolderChoiceTest : public TWindowFixture {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> chosenDir_;

    // The tooltip's line that names the folder, below the line that says what the button does.
    QString ToolTip() const {
        return Control<QPushButton>("btnCalculate")->toolTip().section('\n', 1);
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

    void ctrlOChoosesTheFolderOfEveryLaterRun() {
        QCOMPARE(ToolTip(), "Writes the include files into " + workDir_->path());
        presenter_->folderAnswer = PathOf(chosenDir_->path());
        QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(presenter_->folderDialogStarts,
                 std::vector<std::filesystem::path>{PathOf(workDir_->path())});
        QCOMPARE(ToolTip(), "Writes the include files into " + chosenDir_->path());

        ClickCalculate();
        ClickCalculate();
        QCOMPARE(Entries(chosenDir_->path()),
                 (QStringList{"iftable.inc", "t1234led.inc", "z4led.inc"}));
        QVERIFY(Entries(workDir_->path()).isEmpty());
        QVERIFY2(presenter_->noticeInformation.value(0).contains(chosenDir_->path()),
                 qPrintable(presenter_->noticeInformation.value(0)));

        // Cancel keeps the folder; the dialog opens at the one chosen before.
        presenter_->folderAnswer.reset();
        QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(presenter_->folderDialogStarts.back(), PathOf(chosenDir_->path()));
        QCOMPARE(ToolTip(), "Writes the include files into " + chosenDir_->path());
    }

    // Started with a file, the window says whose folder it writes into, until another is
    // chosen.
    void aFilesFolderIsNamedAsSuch() {
        window_->TakeFolderOfFile("counter.asm");
        QCOMPARE(ToolTip(), "Writes the include files into " + workDir_->path() +
                                " (the folder of counter.asm)");
        QCOMPARE(Control<QPushButton>("btnCalculate")->accessibleDescription().section('\n', 1),
                 ToolTip());
        presenter_->folderAnswer = PathOf(chosenDir_->path());
        QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(ToolTip(), "Writes the include files into " + chosenDir_->path());
    }

    // The panel never takes the focus, so both actions have keys as well as the menu.
    void thePanelsContextMenuHoldsTheFolderAndAbout() {
        auto* panel = Control<QFrame>("Panel1");
        QCOMPARE(panel->contextMenuPolicy(), Qt::ActionsContextMenu);
        QStringList texts;
        for (const QAction* action : panel->actions()) {
            texts << action->text() + " " + action->shortcut().toString();
        }
        QCOMPARE(texts, (QStringList{QString::fromUtf8("Choose folder\u2026 Ctrl+O"),
                                     "About Cadrimo F1"}));

        presenter_->folderAnswer = PathOf(chosenDir_->path());
        panel->actions().front()->trigger();
        ClickCalculate();
        QCOMPARE(Entries(chosenDir_->path()).size(), 3);
    }

    void f1ShowsAbout() {
        QTest::keyClick(window_.get(), Qt::Key_F1);
        QCOMPARE(presenter_->abouts.size(), 1);
        const QString about = presenter_->abouts.front();
        for (const QString& part :
             {QString("Cadrimo ") + cadrimo::kVersion, QString("man cadrimo and man cadrimo-calc"),
              QString(cadrimo::ui::kLicenceStatus)}) {
            QVERIFY2(about.contains(part), qPrintable(part));
        }
        QVERIFY(presenter_->notices.isEmpty());
    }

    // About says what the package's copyright file says.
    void theLicenceStatusIsTheCopyrightFiles() {
        QFile copyright(CADRIMO_COPYRIGHT_PATH);
        QVERIFY(copyright.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(copyright.readAll()).simplified();
        QVERIFY2(text.contains(cadrimo::ui::kLicenceStatus), qPrintable(text));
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

        presenter_->folderAnswer = PathOf(chosenDir_->path());
        ClickCalculate();
        ClickCalculate();
        QCOMPARE(presenter_->folderDialogStarts.size(), 2u);
        QCOMPARE(presenter_->notices.size(), 2);
        QCOMPARE(Entries(chosenDir_->path()).size(), 3);
        QVERIFY(Entries(workDir_->path()).isEmpty());
        QCOMPARE(ToolTip(), "Writes the include files into " + chosenDir_->path());
    }
};

QTEST_MAIN(TFolderChoiceTest)
#include "folder_choice_test.moc"
