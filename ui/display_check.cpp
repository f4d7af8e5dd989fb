#include "ui/display_check.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

namespace cadrimo::ui {

namespace {

bool IsX11(std::string_view platform) {
    return platform == "xcb";
}
bool IsWayland(std::string_view platform) {
    return platform.starts_with("wayland");
}

std::string EnvironmentText(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

struct THeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler gPreviousHandler = nullptr;
std::vector<THeldMessage>* gHeldMessages = nullptr;
std::string* gAdvice = nullptr;

// `path` as a shell word: quoted when it holds anything but the usual file name characters.
std::string ShellWord(const std::string& path) {
    const bool plain =
        !path.empty() && path.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                "0123456789/._+-") == std::string::npos;
    if (plain) {
        return path;
    }
    std::string quoted = "'";
    for (char c : path) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

void StartMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        const std::string sentence = UnreachableDisplayMessage(EnvironmentText("DISPLAY"),
                                                               EnvironmentText("WAYLAND_DISPLAY"));
        std::fprintf(stderr, "%s\n%s", sentence.c_str(),
                     gAdvice != nullptr ? gAdvice->c_str() : "");
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    if (gHeldMessages != nullptr) {
        gHeldMessages->push_back({type, QByteArray(context.category), text});
    }
}

} // namespace

std::string RequestedPlatform(int argc, const char* const* argv, const char* environmentValue) {
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-platform" || argument == "--platform") {
            return argv[i + 1];
        }
    }
    return environmentValue != nullptr ? environmentValue : "";
}

std::string MissingDisplayMessage(std::string_view platform, std::string_view display,
                                  std::string_view waylandDisplay) {
    bool wantsX11 = platform.empty();
    bool wantsWayland = platform.empty();
    while (!platform.empty()) {
        const std::size_t end = platform.find(';');
        const std::string_view entry = platform.substr(0, end);
        platform = end == std::string_view::npos ? std::string_view() : platform.substr(end + 1);
        if (entry.empty()) {
            continue;
        }
        if (IsX11(entry)) {
            wantsX11 = true;
        } else if (IsWayland(entry)) {
            wantsWayland = true;
        } else {
            return {};
        }
    }
    if ((wantsX11 && !display.empty()) || (wantsWayland && !waylandDisplay.empty())) {
        return {};
    }
    std::string unset;
    if (wantsX11 && wantsWayland) {
        unset = "DISPLAY/WAYLAND_DISPLAY";
    } else {
        unset = wantsX11 ? "DISPLAY" : "WAYLAND_DISPLAY";
    }
    return "cadrimo: no display is available (" + unset + " not set).";
}

std::string UnreachableDisplayMessage(std::string_view display, std::string_view waylandDisplay) {
    std::string named;
    if (!display.empty()) {
        named = "DISPLAY=" + std::string(display);
    }
    if (!waylandDisplay.empty()) {
        named += (named.empty() ? "" : ", ") + ("WAYLAND_DISPLAY=" + std::string(waylandDisplay));
    }
    return "cadrimo: the display could not be opened" + (named.empty() ? "" : " (" + named + ")") +
           ".";
}

std::filesystem::path FindCommandLineFrontEnd(const std::filesystem::path& executable) {
    const std::filesystem::path dir = executable.parent_path();
    for (const std::filesystem::path& candidate :
         {dir / "cadrimo-calc", dir.parent_path() / "cli" / "cadrimo-calc"}) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate.lexically_normal();
        }
    }
    return {};
}

std::string CommandLineAdvice(const std::filesystem::path& calc) {
    if (calc.empty()) {
        return "The same calculation runs on the command line with cadrimo-calc.\n";
    }
    const std::string word = ShellWord(calc.string());
    return "The same calculation runs on the command line with " + word + ", for example:\n  " +
           word + " --project \"All LED\" --xtal 10 --if 10.7\n";
}

TDisplayStartGuard::TDisplayStartGuard(std::string advice) {
    gAdvice = new std::string(std::move(advice));
    gHeldMessages = new std::vector<THeldMessage>();
    gPreviousHandler = qInstallMessageHandler(StartMessageHandler);
}

TDisplayStartGuard::~TDisplayStartGuard() {
    Release();
}

void TDisplayStartGuard::Release() {
    if (gHeldMessages == nullptr) {
        return;
    }
    qInstallMessageHandler(gPreviousHandler);
    std::vector<THeldMessage>* held = gHeldMessages;
    gHeldMessages = nullptr;
    delete gAdvice;
    gAdvice = nullptr;
    for (const THeldMessage& message : *held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        if (gPreviousHandler != nullptr) {
            gPreviousHandler(message.type, context, message.text);
        } else {
            qt_message_output(message.type, context, message.text);
        }
    }
    delete held;
}

} // namespace cadrimo::ui
