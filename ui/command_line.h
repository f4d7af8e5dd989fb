#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cadrimo::ui {

class TMessagePresenter;

// The help or version text that `arguments` (the program's, its name first) ask for; nothing
// when they ask for neither. Needs no display: it is answered before the window toolkit starts.
// Arguments the window toolkit takes for itself (-platform offscreen) are passed over.
std::optional<QString> InformationRequested(const QStringList& arguments);

// Where the include files go: DIR joined to `workingDir` where it is relative, its ".." kept
// (the system resolves "lnk/../x" as any program would), or `workingDir` itself when there
// is no DIR; or, in `problem`, why the window must not start (a DIR that is missing or no
// directory, an unknown option, a second DIR), as a clause: "the folder 'x' does not exist".
// `arguments` are the bytes the program was given (its name first, the toolkit's own options
// taken out), so that a folder name that is not UTF-8 is taken as it stands.
// With --ask-folder and no DIR, `ask` instead: the window asks for the folder at the first
// Calculate.
struct TOutputChoice {
    std::filesystem::path dir;
    QString problem;
    bool ask = false;
};
TOutputChoice ChooseOutputDir(const std::vector<std::string>& arguments,
                              const std::filesystem::path& workingDir);

// A start that cannot go on: "cadrimo: <problem>" on `err` (standard error, for a terminal), and
// the problem as a sentence in an error box, for a start from the desktop, which has no terminal.
void ReportStartProblem(const QString& problem, TMessagePresenter& presenter, std::FILE* err);

} // namespace cadrimo::ui
