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

// The program's arguments (its name first) without the window toolkit's own options, which Qt
// takes for itself: "-platform offscreen", "--style=fusion", "-reverse" and the others its
// documentation lists, with one dash or two. What follows "--" stays.
std::vector<std::string> WithoutToolkitOptions(const std::vector<std::string>& arguments);

// A mistake in how the program is called (an unknown option, a missing value, a second DIR), as
// a clause that points to the help: "unknown option 'x' (see cadrimo --help)"; nothing when
// there is none. `arguments` are as WithoutToolkitOptions leaves them. Needs no display.
std::optional<QString> UsageMistake(const std::vector<std::string>& arguments);

// Where the include files go: DIR joined to `workingDir` where it is relative, its ".." kept
// (the system resolves "lnk/../x" as any program would), or `workingDir` itself when there
// is no DIR; where DIR is a file (one dropped on the launcher), the folder that holds it, with
// the file's name in `fromFile`. Or, in `problem`, why the window must not start (a usage
// mistake, a DIR that does not exist), as a clause: "the folder 'x' does not exist".
// `arguments` are the bytes the program was given (its name first, the toolkit's own options
// taken out), so that a folder name that is not UTF-8 is taken as it stands.
// With --ask-folder and no DIR, `ask` instead: the window asks for the folder at the first
// Calculate.
struct TOutputChoice {
    std::filesystem::path dir;
    QString problem;
    bool ask = false;
    QString fromFile = {};
};
TOutputChoice ChooseOutputDir(const std::vector<std::string>& arguments,
                              const std::filesystem::path& workingDir);

// A start that cannot go on: "cadrimo: <problem>" on `err` (standard error, for a terminal), and
// the problem as a sentence in an error box, for a start from the desktop, which has no terminal.
void ReportStartProblem(const QString& problem, TMessagePresenter& presenter, std::FILE* err);

} // namespace cadrimo::ui
