/*
 * Replaces a failed start's abort with plain lines on stderr. Creating a guard installs
 * StartMessageHandler, which queues non-fatal messages in one process-wide state; a fatal one
 * prints the sentence, Qt's reasons from that queue and the advice, then ends the process. Release
 * restores the handler found at the start and replays the queue to it in order. The state is
 * shared, so only one guard may be active at a time: a second would save StartMessageHandler as
 * its previous handler.
 */
#include "ui/display_check.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

namespace cadrimo::ui {

namespace {

// An unset variable reads as an empty string, so NoDisplayMessage treats both alike.
std::string EnvironmentText(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Owns copies of its category and text, because it is replayed after the handler call that
// delivered it has returned.
struct THeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

// What the guard holds while it is installed; Qt's message handler is a plain function, so it
// finds this through GuardState().
struct TGuardState {
    bool installed = false;
    QtMessageHandler previousHandler = nullptr;
    std::vector<THeldMessage> heldMessages;
    std::string advice;
};

TGuardState& GuardState() {
    static TGuardState state;
    return state;
}

// `path` as a shell word: quoted when it holds anything but the usual file name characters.
std::string ShellWord(const std::string& path) {
    // An empty path is not plain either: it becomes '' and so remains a word of its own.
    const bool plain =
        !path.empty() && path.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                "0123456789/._+-") == std::string::npos;
    if (plain) {
        return path;
    }
    std::string quoted = "'";
    for (char c : path) {
        // Nothing can be escaped inside single quotes, so a quote closes the word, adds an escaped
        // quote and reopens it: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Qt's own account of why it stopped: the warnings it gave before, or where it gave none its
// last message, each line after "Qt: ".
std::string QtReason(const std::vector<THeldMessage>& held, const QString& fatalText) {
    QStringList lines;
    for (const THeldMessage& message : held) {
        if (message.type == QtDebugMsg || message.type == QtInfoMsg) {
            continue;
        }
        // Plain qWarning calls carry the category "default", which would tell the reader nothing.
        const bool named = !message.category.isEmpty() && message.category != "default";
        lines << (named ? QString::fromUtf8(message.category) + ": " : QString()) + message.text;
    }
    if (lines.isEmpty()) {
        lines << fatalText;
    }
    std::string reason;
    // Joined and split again because one message may hold several lines: "a\n\nb" gives "Qt: a"
    // and "Qt: b", without the blank line.
    for (const QString& line : lines.join('\n').split('\n', Qt::SkipEmptyParts)) {
        reason += "Qt: " + line.toStdString() + "\n";
    }
    return reason;
}

void StartMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    TGuardState& state = GuardState();
    if (type == QtFatalMsg) {
        const std::string sentence =
            NoDisplayMessage(EnvironmentText("DISPLAY"), EnvironmentText("WAYLAND_DISPLAY"));
        const std::string reason = QtReason(state.heldMessages, text);
        std::fprintf(stderr, "%s\n%s%s", sentence.c_str(), reason.c_str(), state.advice.c_str());
        std::fflush(stderr);
        // Returning from here would let Qt abort. _Exit runs no destructors or exit handlers and
        // need not flush streams, hence the fflush before it.
        std::_Exit(EXIT_FAILURE);
    }
    state.heldMessages.push_back({type, QByteArray(context.category), text});
}

} // namespace

std::string NoDisplayMessage(std::string_view display, std::string_view waylandDisplay) {
    if (display.empty() && waylandDisplay.empty()) {
        return "cadrimo: no display is available (DISPLAY/WAYLAND_DISPLAY not set).";
    }
    std::string named;
    if (!display.empty()) {
        named = "DISPLAY=" + std::string(display);
    }
    if (!waylandDisplay.empty()) {
        // With both set, the sentence names both: "DISPLAY=:0, WAYLAND_DISPLAY=wayland-0".
        named += (named.empty() ? "" : ", ") + ("WAYLAND_DISPLAY=" + std::string(waylandDisplay));
    }
    return "cadrimo: the display could not be opened (" + named + ").";
}

std::filesystem::path FindCommandLineFrontEnd(const std::filesystem::path& executable) {
    const std::filesystem::path dir = executable.parent_path();
    // For build/ui/cadrimo this tries build/ui/cadrimo-calc, then build/cli/cadrimo-calc; the
    // first regular file wins.
    for (const std::filesystem::path& candidate :
         {dir / "cadrimo-calc", dir.parent_path() / "cli" / "cadrimo-calc"}) {
        // With an error code, a folder that cannot be read counts as a miss instead of throwing.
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
    TGuardState& state = GuardState();
    // The state is filled before the handler goes in, so that even the first message finds the
    // advice and an empty queue.
    state.advice = std::move(advice);
    state.heldMessages.clear();
    state.previousHandler = qInstallMessageHandler(StartMessageHandler);
    state.installed = true;
}

TDisplayStartGuard::~TDisplayStartGuard() {
    Release();
}

void TDisplayStartGuard::Release() {
    TGuardState& state = GuardState();
    // Makes a second call harmless: the destructor also runs after an explicit Release and must
    // not install the old handler again.
    if (!state.installed) {
        return;
    }
    state.installed = false;
    // Restored before the replay, so that new messages go straight to the old handler and are not
    // queued.
    qInstallMessageHandler(state.previousHandler);
    std::vector<THeldMessage> held = std::move(state.heldMessages);
    state.heldMessages.clear();
    state.advice.clear();
    for (const THeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        if (state.previousHandler != nullptr) {
            state.previousHandler(message.type, context, message.text);
        } else {
            // With a null previous handler, Qt's default one is in place again and prints the
            // message.
            qt_message_output(message.type, context, message.text);
        }
    }
}

} // namespace cadrimo::ui
