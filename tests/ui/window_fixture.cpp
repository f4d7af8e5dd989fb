/*
 * Sets up and tears down the window the tests drive, and acts on it as a user would. For each
 * test, OpenWindow builds a window on the fake presenter, and the click and close helpers find its
 * controls through FindWidget. cleanup drops both, so no window or recorded notice carries over to
 * the next test.
 */
#include "window_fixture.h"

#include "support/run_files.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QtGlobal>

QStringList FilesOf(int project, cadrimo::TFileBand last) {
    QStringList files;
    for (const std::string& name : cadrimo::test_support::FilesOf(project, last)) {
        files << QString::fromStdString(name);
    }
    return files;
}

QString WrittenTo(const QStringList& files) {
    // %1 stays in the text for the caller to fill with arg(): a.inc and b.inc give "Written to %1:
    // a.inc, b.inc".
    return "Written to %1: " + files.join(", ");
}

bool ApplicationEndsAfter(const std::function<void()>& start) {
    bool stopped = false;
    // Queued, not called, because a quit requested before exec() runs would be lost.
    QTimer::singleShot(0, start);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&] {
        stopped = true;
        QCoreApplication::exit(1);
    });
    limit.start(20000);
    return QApplication::exec() == 0 && !stopped;
}

void TWindowFixture::EnterFreshWorkDir() {
    startDir_ = QDir::currentPath();
    workDir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(workDir_->isValid());
    QVERIFY(QDir::setCurrent(workDir_->path()));
}

void TWindowFixture::LeaveWorkDir() {
    // Step out of the directory first, since reset() deletes it.
    QDir::setCurrent(startDir_);
    workDir_.reset();
}

void TWindowFixture::ClickCalculate() const {
    QTest::mouseClick(Control<QPushButton>("btnCalculate"), Qt::LeftButton);
}

void TWindowFixture::AddWaysToClose() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Close button") << "button";
    QTest::newRow("Alt+O") << "Alt+O";
    QTest::newRow("Ctrl+Q") << "Ctrl+Q";
    QTest::newRow("Ctrl+W") << "Ctrl+W";
    QTest::newRow("title bar") << "title bar";
}

void TWindowFixture::CloseWindow(const QString& how) const {
    if (how == "button") {
        QTest::mouseClick(Control<QPushButton>("btnClose"), Qt::LeftButton);
    } else if (how == "title bar") {
        window_->windowHandle()->close();
    } else {
        // The keys go where the user's go: to the field with the focus.
        window_->windowHandle()->requestActivate();
        // On a timeout this returns, so no keys are sent to a missing focus widget.
        QTRY_COMPARE(QApplication::activeWindow(), window_.get());
        const QKeySequence keys(how);
        QTest::keySequence(QApplication::focusWidget(), keys);
    }
}

void TWindowFixture::OpenWindow(const std::filesystem::path& outputDir) {
    if (!presenter_) {
        presenter_ = std::make_unique<TFakePresenter>();
    }
    // The old window goes before its successor is built, so the two never coexist; the presenter
    // stays and keeps its notices.
    window_.reset();
    window_ = std::make_unique<cadrimo::ui::Tform1>(*presenter_, outputDir);
    window_->show();
    // Keyboard tests need the window active, also on an X server without a window manager.
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void TWindowFixture::cleanup() {
    // The window uses the presenter, so it must go first.
    window_.reset();
    presenter_.reset();
}

QWidget* TWindowFixture::FindWidget(const QString& name, const QMetaObject& type) const {
    for (QWidget* widget : window_->findChildren<QWidget*>(name)) {
        // Subclasses of the type pass too; Control's static_cast relies on this check.
        if (type.cast(widget) != nullptr) {
            return widget;
        }
    }
    qFatal("the window has no %s named %s", type.className(), qPrintable(name));
}
