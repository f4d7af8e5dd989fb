#include "output/text_file.h"
#include "ui/app_icon.h"
#include "ui/display_check.h"
#include "ui/main_window.h"
#include "ui/message_presenter.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

const char* EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

} // namespace

int main(int argc, char** argv) {
    using namespace cadrimo::ui;
    // Without a display Qt would abort with a page about platform plugins: say it plainly.
    const std::string missing =
        MissingDisplayMessage(RequestedPlatform(argc, argv, std::getenv("QT_QPA_PLATFORM")),
                              EnvironmentValue("DISPLAY"), EnvironmentValue("WAYLAND_DISPLAY"));
    if (!missing.empty()) {
        std::fprintf(stderr, "%s\n", missing.c_str());
        return EXIT_FAILURE;
    }

    // A file-size limit fails the write with a message instead of killing the window.
    cadrimo::TreatFileSizeLimitAsError();

    TDisplayStartGuard guard;
    QApplication app(argc, argv);
    guard.Release();
    QApplication::setApplicationName("cadrimo");
    QGuiApplication::setDesktopFileName("cadrimo");
    QApplication::setWindowIcon(ApplicationIcon());

    TMessageBoxPresenter presenter;
    Tform1 Form1(presenter);
    Form1.show();
    // Ask for the keyboard focus too: without a window manager nobody else hands it over.
    Form1.activateWindow();
    return QApplication::exec();
}
