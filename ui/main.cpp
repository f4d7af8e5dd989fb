#include "output/text_file.h"
#include "ui/app_icon.h"
#include "ui/command_line.h"
#include "ui/desktop_language.h"
#include "ui/display_check.h"
#include "ui/main_window.h"
#include "ui/message_presenter.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kExitUsage = 64; // EX_USAGE

// The help or version text, if asked for: answered without a display, since a man page is made
// from it on machines that have none.
std::optional<QString> Information(int argc, char** argv) {
    const QCoreApplication core(argc, argv);
    return cadrimo::ui::InformationRequested(QCoreApplication::arguments());
}

std::filesystem::path Executable(const char* argv0) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::absolute(argv0, error) : path;
}

} // namespace

int main(int argc, char** argv) {
    using namespace cadrimo::ui;
    if (const std::optional<QString> text = Information(argc, argv)) {
        std::fputs(text->toLocal8Bit().constData(), stdout);
        return EXIT_SUCCESS;
    }
    // The bytes the program was given, without what the toolkit takes for itself: a mistake in
    // them is answered on the terminal before a display is needed.
    const std::vector<std::string> arguments = WithoutToolkitOptions({argv, argv + argc});
    if (const std::optional<QString> mistake = UsageMistake(arguments)) {
        std::fprintf(stderr, "cadrimo: %s\n", mistake->toLocal8Bit().constData());
        return kExitUsage;
    }

    // A file-size limit fails the write with a message instead of killing the window.
    cadrimo::TreatFileSizeLimitAsError();

    // Without a display Qt would abort with a page about platform plugins: say it plainly, and
    // name the command-line front end that does the same work.
    TDisplayStartGuard guard(CommandLineAdvice(FindCommandLineFrontEnd(Executable(argv[0]))));
    QApplication app(argc, argv);
    guard.Release();
    QApplication::setApplicationName("cadrimo");
    QGuiApplication::setDesktopFileName("cadrimo");
    QApplication::setWindowIcon(ApplicationIcon());
    FollowDesktopLanguage(app);

    TMessageBoxPresenter presenter;
    std::error_code noWorkingDir;
    const TOutputChoice output =
        ChooseOutputDir(arguments, std::filesystem::current_path(noWorkingDir));
    if (!output.problem.isEmpty()) {
        ReportStartProblem(output.problem, presenter, stderr);
        return EXIT_FAILURE;
    }

    Tform1 Form1(presenter, output.dir);
    if (output.ask) {
        Form1.AskForFolderFirst();
    }
    if (!output.fromFile.isEmpty()) {
        Form1.TakeFolderOfFile(output.fromFile);
    }
    Form1.show();
    // Ask for the keyboard focus too: without a window manager nobody else hands it over.
    Form1.activateWindow();
    return QApplication::exec();
}
