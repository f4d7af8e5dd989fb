#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>
#include <filesystem>
#include <optional>

namespace cadrimo::ui {

class TMessagePresenter;

// The help or version text that `arguments` (the program's, its name first) ask for; nothing
// when they ask for neither. Needs no display: it is answered before the window toolkit starts.
// Arguments the window toolkit takes for itself (-platform offscreen) are passed over.
std::optional<QString> InformationRequested(const QStringList& arguments);

// Where the include files go: DIR made absolute against `workingDir`, or `workingDir` itself
// when there is no DIR; or, in `problem`, why the window must not start (a DIR that is missing
// or no directory, an unknown option, a second DIR), as a clause: "the folder 'x' does not exist".
// With --ask-folder and no DIR, `ask` instead: the window asks for the folder at the first
// Calculate.
struct TOutputChoice {
    std::filesystem::path dir;
    QString problem;
    bool ask = false;
};
TOutputChoice ChooseOutputDir(const QStringList& arguments, const QString& workingDir);

// A start that cannot go on: "cadrimo: <problem>" on `err` (standard error, for a terminal), and
// the problem as a sentence in an error box, for a start from the desktop, which has no terminal.
void ReportStartProblem(const QString& problem, TMessagePresenter& presenter, std::FILE* err);

} // namespace cadrimo::ui
