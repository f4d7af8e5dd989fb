// The window while another run holds its folder: the window stays usable, a box says that it
// waits, Cancel ends the run with an error, a Close ends the program, and a free folder lets the
// run go on.

#include "calc/notices.h"
#include "support/held_folder.h"
#include "ui/message_box.h"
#include "window_fixture.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>
#include <pwd.h>
#include <unistd.h>

using cadrimo::test_support::THeldFolder;
using cadrimo::ui::TMessageBox;

namespace {

// The wait box, once it is shown.
TMessageBox* ShownWaitBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "waitBox" && widget->isVisible()) {
            return qobject_cast<TMessageBox*>(widget);
        }
    }
    return nullptr;
}

// Calls `act` with the wait box as soon as it is shown, from the event loop of the wait.
void WhenWaitBoxShown(const std::function<void(TMessageBox&)>& act) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (TMessageBox* box = ShownWaitBox()) {
            poll->stop();
            poll->deleteLater();
            act(*box);
        }
    });
    poll->start(10);
}

} // namespace

class TFolderWaitTest : public TWindowFixture {
    Q_OBJECT

private:
    std::unique_ptr<THeldFolder> held_;

    bool NothingWritten() const {
        return QDir(workDir_->path())
            .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // What the wait box showed, and what else held while it was open.
    QString boxText_;
    QString boxInformative_;
    bool busyCursorWhileWaiting_ = false;
    bool windowUsableWhileWaiting_ = false;
    void Record(TMessageBox& box) {
        boxText_ = box.Text();
        boxInformative_ = box.InformativeText();
        busyCursorWhileWaiting_ = QApplication::overrideCursor() != nullptr &&
                                  QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        windowUsableWhileWaiting_ =
            window_->isEnabled() && !box.isModal() && QApplication::activeModalWidget() == nullptr;
    }

private slots:
    // Another run holds the working directory, where the window writes.
    void init() {
        EnterFreshWorkDir();
        held_ = std::make_unique<THeldFolder>(workDir_->path().toStdString(),
                                              cadrimo::TLockKind::Exclusive, "other-run");
        QVERIFY(held_->Held());
        TWindowFixture::init();
    }

    void cleanup() {
        TWindowFixture::cleanup();
        held_.reset();
        LeaveWorkDir();
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void closeWhileWaitingEndsTheProgram_data() { AddWaysToClose(); }
    void closeWhileWaitingEndsTheProgram() {
        QFETCH(QString, how);
        WhenWaitBoxShown([&](TMessageBox& box) {
            Record(box);
            CloseWindow(how); // the box has the keyboard: Alt+O goes back to the window first
        });
        QVERIFY(ApplicationEndsAfter([&] { ClickCalculate(); }));
        QCOMPARE(boxText_, QString("Waiting for another run to finish writing into this folder."));
        QCOMPARE(boxInformative_, "Folder: " + QDir::currentPath() + "\nHeld by process " +
                                      QString::number(held_->Pid()) + ", other-run, of user " +
                                      ::getpwuid(::geteuid())->pw_name);
        QVERIFY(busyCursorWhileWaiting_);
        QVERIFY(windowUsableWhileWaiting_);
        QVERIFY(!window_->isVisible());
        QVERIFY(ShownWaitBox() == nullptr);
        QVERIFY(presenter_->errors.isEmpty());
        QVERIFY(presenter_->notices.isEmpty());
        QVERIFY(NothingWritten());
    }

    void cancelEndsTheRunWithAnError_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }
    void cancelEndsTheRunWithAnError() {
        QFETCH(bool, escape);
        WhenWaitBoxShown([&](TMessageBox& box) {
            if (escape) {
                QTest::keyClick(&box, Qt::Key_Escape);
            } else {
                box.Buttons()->button(QDialogButtonBox::Cancel)->click();
            }
        });
        ClickCalculate();
        QCOMPARE(presenter_->errors, QStringList{"another run is writing into this folder"});
        QCOMPARE(presenter_->errorInformation,
                 QStringList{"Not written to " + QDir::currentPath()});
        QVERIFY(presenter_->notices.isEmpty());
        QVERIFY(window_->isVisible());
        QVERIFY(ShownWaitBox() == nullptr);
        QVERIFY(NothingWritten());
    }

    void aFreedFolderLetsTheRunGoOn() {
        WhenWaitBoxShown([&](TMessageBox&) { held_->Release(); });
        ClickCalculate();
        QCOMPARE(presenter_->notices,
                 QStringList{QString::fromStdString(cadrimo::kNoticeLedCompleted)});
        QVERIFY(presenter_->errors.isEmpty());
        QVERIFY(ShownWaitBox() == nullptr);
        QVERIFY(QFile::exists(workDir_->filePath("t1234led.inc")));
    }
};

QTEST_MAIN(TFolderWaitTest)
#include "folder_wait_test.moc"
