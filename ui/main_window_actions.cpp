// The window's actions beside its controls: choosing the folder (Ctrl+O) and About (F1), also
// on the panel's context menu, and the Calculate button's tooltip that names the folder.
#include "ui/about_box.h"
#include "ui/main_window.h"
#include "ui/message_presenter.h"
#include "ui/table/control_table.h"
#include "ui/utf8_text.h"

#include <QAction>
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

    // Window-wide shortcuts, and the panel's context menu.
    addActions({chooseFolder, about});
    Panel1->addActions({chooseFolder, about});
    Panel1->setContextMenuPolicy(Qt::ActionsContextMenu);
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
    folder_.Choose(presenter_, this);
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
    // What the button does, then where the next run writes.
    const QString text =
        FromUtf8(FindHelp("btnCalculate")->explanation) + '\n' + folder_.CalculateToolTip();
    btnCalculate->setToolTip(text);
    btnCalculate->setAccessibleDescription(text);
}

} // namespace cadrimo::ui
