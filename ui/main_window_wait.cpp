// The window's wait for a folder another run holds: the event loop goes on, a box says so after
// a moment, names who holds the folder and offers Cancel, and a Close ends the program at once.

#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/message_presenter.h"
#include "ui/shown_name.h"
#include "ui/table/window_texts.h"
#include "ui/utf8_text.h"
#include "ui/written_files.h"

#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <optional>

namespace cadrimo::ui {

namespace {

constexpr int kPollMs = 20;

// "Folder: /srv/fw", and who holds it where the system tells: "Held by process 1234,
// cadrimo-calc, of user other".
QString WaitInformative(const std::filesystem::path& folder,
                        const std::optional<TLockHolder>& holder) {
    QString text = "Folder: " + FolderText(folder, QDir::currentPath());
    if (holder) {
        text += "\nHeld by " + ShownName(FromUtf8(HolderText(*holder)));
    }
    return text;
}

} // namespace

bool Tform1::WaitForFolder(const std::filesystem::path& folder, TFolderLockAttempt& lock) {
    QEventLoop loop;
    bool locked = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (lock.TryLock()) {
            locked = true;
            loop.quit();
        }
    });
    std::unique_ptr<TMessageBox> box;
    QTimer::singleShot(kQuietWait, &loop, [&] {
        box = presenter_.OpenWaitBox(this, FromUtf8(kWaitText),
                                     WaitInformative(folder, lock.Holder()));
        connect(box.get(), &QDialog::rejected, &loop, &QEventLoop::quit);
    });
    waitLoop_ = &loop;
    windowClosedWhileWaiting_ = false;
    poll.start(kPollMs);
    loop.exec();
    waitLoop_ = nullptr;
    box.reset();
    if (windowClosedWhileWaiting_) {
        throw TWindowClosed();
    }
    return locked;
}

bool Tform1::EndWaitOnClose() {
    if (waitLoop_ == nullptr) {
        return false;
    }
    windowClosedWhileWaiting_ = true;
    waitLoop_->quit();
    return true;
}

} // namespace cadrimo::ui
