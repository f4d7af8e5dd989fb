// The window's actions beside its controls: choosing the folder (Ctrl+O) and About (F1), also
// on the panel's and the fields' context menus, Shift+F10 that opens those menus, Ctrl+Q and
// Ctrl+W that close the window, and the Calculate button's tooltip that names the folder.
#include "ui/about_box.h"
#include "ui/context_menus.h"
#include "ui/main_window.h"
#include "ui/message_presenter.h"
#include "ui/table/control_table.h"
#include "ui/utf8_text.h"
#include "ui/written_files.h"

#include <QAction>
#include <QDir>
#include <QFrame>
#include <QPushButton>

namespace cadrimo::ui {

void Tform1::InstallActions() {
    auto* chooseFolder = new QAction("Choose folder…", this);
    chooseFolder->setObjectName("actChooseFolder");
    chooseFolder->setShortcut(QKeySequence::Open);
    connect(chooseFolder, &QAction::triggered, this, &Tform1::ChooseFolder);

    auto* about = new QAction(kAboutTitle, this);
    about->setObjectName("actAbout");
    // The panel never takes the focus: the context menu alone would need the mouse.
    about->setShortcut(QKeySequence::HelpContents);
    connect(about, &QAction::triggered, this, &Tform1::ShowAbout);

    // As the Close button: a run in progress ends first.
    auto* closeWindow = new QAction("Close", this);
    closeWindow->setObjectName("actClose");
    closeWindow->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::CTRL | Qt::Key_W)});
    connect(closeWindow, &QAction::triggered, this, &Tform1::btnCloseClick);

    // Qt opens a context menu by the Menu key alone.
    auto* contextMenu = new QAction("Context menu", this);
    contextMenu->setObjectName("actContextMenu");
    contextMenu->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    connect(contextMenu, &QAction::triggered, this, [this] { OpenContextMenuOfFocus(this); });

    // Window-wide shortcuts, and the panel's and the fields' context menus.
    addActions({chooseFolder, about, closeWindow, contextMenu});
    new TContextMenus(Panel1, {chooseFolder, about});
    UpdateCalculateToolTip();
}

void Tform1::AskForFolderFirst() {
    folder_ = TFolderChoice(folder_.Dir(), true);
    UpdateCalculateToolTip();
}

void Tform1::TakeFolderOfFile(const QString& file) {
    folder_ = TFolderChoice(folder_.Dir(), false, file);
    UpdateCalculateToolTip();
}

void Tform1::ChooseFolder() {
    if (running_) {
        return; // the run's folder stays the one it started with
    }
    if (folder_.Choose(presenter_, this)) {
        // Said once the window has the keyboard back, which the dialog hands it from the event
        // loop; Calculate's own ask is followed by the run's announcement instead.
        dueAnnouncement_ = "Folder: " + FolderText(folder_.Dir(), QDir::currentPath());
        QMetaObject::invokeMethod(this, &Tform1::AnnounceWhenActive, Qt::QueuedConnection);
    }
    UpdateCalculateToolTip();
}

void Tform1::ShowAbout() {
    presenter_.ShowAbout(this, kAboutTitle, AboutText());
}

bool Tform1::FolderReadyForRun() {
    const bool ready = folder_.ReadyForRun(presenter_, this);
    UpdateCalculateToolTip();
    return ready;
}

void Tform1::UpdateCalculateToolTip() {
    // What the button does, where the next run writes, and the keys of the window's actions,
    // which no control shows.
    const QString text = FromUtf8(FindHelp("btnCalculate")->explanation) + '\n' +
                         folder_.CalculateToolTip() + '\n' +
                         "Ctrl+O chooses the folder; F1 shows About Cadrimo.";
    btnCalculate->setToolTip(text);
    btnCalculate->setAccessibleDescription(text);
}

} // namespace cadrimo::ui
