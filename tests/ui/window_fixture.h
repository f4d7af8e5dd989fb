#pragma once

#include "fake_presenter.h"
#include "output/include_file_table.h"
#include "ui/main_window.h"

#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <filesystem>
#include <functional>
#include <memory>

// Runs the application's event loop, starting with `start`, until the application quits.
// False when it had to be stopped after a while instead.
bool ApplicationEndsAfter(const std::function<void()>& start);

// The files a run of `project` writes up to band `last`, as the table has them.
QStringList FilesOf(int project, cadrimo::TFileBand last = cadrimo::TFileBand::Second);

// A notice's line for `files` written into the folder %1.
QString WrittenTo(const QStringList& files);

// The set-up the window's tests share: a fresh window with its presenter for each test, shown
// and active, and its controls found as a user finds them, by their names. A control that is
// missing, or of another class, ends the test program with its name.
class TWindowFixture : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<TFakePresenter> presenter_;
    std::unique_ptr<cadrimo::ui::Tform1> window_;

    // A new window in place of the current one, writing into `outputDir`.
    void OpenWindow(const std::filesystem::path& outputDir = {});

    // A fresh working directory for the test, where a window opened without a folder writes;
    // LeaveWorkDir() goes back to where the test started and removes it.
    std::unique_ptr<QTemporaryDir> workDir_;
    void EnterFreshWorkDir();
    void LeaveWorkDir();

    void ClickCalculate() const;

    // The ways a user closes the window, as test data ("how"), and closing it one way: the
    // Close button, Alt+O, Ctrl+Q or Ctrl+W (in the field with the focus, once the window has
    // the keyboard back) or the title bar's close.
    static void AddWaysToClose();
    void CloseWindow(const QString& how) const;

    // The control of `name`, as a T.
    template <typename T = QLineEdit> T* Control(const QString& name) const {
        return static_cast<T*>(FindWidget(name, T::staticMetaObject));
    }

protected slots:
    void init() { OpenWindow(); }
    void cleanup();

private:
    QString startDir_;
    QWidget* FindWidget(const QString& name, const QMetaObject& type) const;
};
