#pragma once

#include <QString>

#include <filesystem>

class QWidget;

namespace cadrimo::ui {

class TMessagePresenter;

// Where the window's runs write their include files: the folder given at start, or the one the
// user chose since. Started from the desktop with no folder (--ask-folder), the first Calculate
// asks for one before it runs.
class TFolderChoice {
public:
    // `fromFile`: the name of the file whose folder `dir` is, as the program was given it.
    explicit TFolderChoice(std::filesystem::path dir = {}, bool askFirst = false,
                           QString fromFile = {})
        : dir_(std::move(dir)), pending_(askFirst), fromFile_(std::move(fromFile)) {}

    // The folder the next run writes into (empty: the working directory of the moment).
    const std::filesystem::path& Dir() const { return dir_; }

    // Opens the folder dialog at the current folder (the home folder while none is chosen); the
    // folder chosen is where every later run writes. False when the user cancelled.
    bool Choose(TMessagePresenter& presenter, QWidget* parent);
    // Before a run: asks first while no folder is chosen; false when the user cancelled, and
    // the run must not start.
    bool ReadyForRun(TMessagePresenter& presenter, QWidget* parent);

    // What the Calculate button's tooltip says of the folder.
    QString CalculateToolTip() const;

private:
    std::filesystem::path dir_;
    bool pending_;
    QString fromFile_;
};

} // namespace cadrimo::ui
