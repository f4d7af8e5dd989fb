#include "ui/command_line.h"

#include "calc/version.h"
#include "ui/message_presenter.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace cadrimo::ui {

namespace {

const QString kHelpOption = "help";
const QString kVersionOption = "version";
const QString kAskFolderOption = "ask-folder";

// The one description of the command line, for the help text and for the parsing.
void Describe(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        "Computes the timing-loop constants of LED and LCD frequency-display firmware\n"
        "in a window and writes its include files into DIR.");
    parser.addOption(QCommandLineOption({"h", kHelpOption}, "Show this help and exit."));
    parser.addOption(QCommandLineOption({"v", kVersionOption}, "Show the version and exit."));
    parser.addOption(QCommandLineOption(kAskFolderOption,
                                        "With no DIR, ask for the folder at the first Calculate."));
    parser.addPositionalArgument("DIR", "Where the include files go (default: the current folder).",
                                 "[DIR]");
}

QString VersionText() {
    return QString("cadrimo ") + kVersion + "\n";
}

} // namespace

std::optional<QString> InformationRequested(const QStringList& arguments) {
    QCommandLineParser parser;
    Describe(parser);
    // Errors are left for the second look, once the toolkit has taken its own options.
    parser.parse(arguments);
    if (parser.isSet(kHelpOption)) {
        // The usage line names the program plainly, not by the path it was started with: the
        // man page is made from this text.
        QString help = parser.helpText();
        const QString started = "Usage: " + QCoreApplication::arguments().value(0) + " ";
        if (help.startsWith(started)) {
            help.replace(0, started.size(), "Usage: cadrimo ");
        }
        return help;
    }
    if (parser.isSet(kVersionOption)) {
        return VersionText();
    }
    return std::nullopt;
}

TOutputChoice ChooseOutputDir(const QStringList& arguments, const QString& workingDir) {
    QCommandLineParser parser;
    Describe(parser);
    if (!parser.parse(arguments)) {
        // "Unknown option 'x'." as a clause like the others.
        QString error = parser.errorText();
        if (error.endsWith('.')) {
            error.chop(1);
        }
        error[0] = error[0].toLower();
        return {{}, error + " (see cadrimo --help)"};
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        return {{},
                "one folder at most, not " + QString::number(positional.size()) +
                    " (see cadrimo --help)"};
    }
    if (positional.isEmpty() && parser.isSet(kAskFolderOption)) {
        return {{}, {}, true};
    }
    const QString dir = positional.isEmpty() ? workingDir : positional.front();
    const QFileInfo info(QDir(workingDir), dir);
    if (!info.exists()) {
        return {{}, "the folder '" + dir + "' does not exist"};
    }
    if (!info.isDir()) {
        return {{}, "'" + dir + "' is not a folder"};
    }
    const QString absolute = QDir::cleanPath(info.absoluteFilePath());
    return {std::filesystem::path(QFile::encodeName(absolute).toStdString()), {}, false};
}

void ReportStartProblem(const QString& problem, TMessagePresenter& presenter, std::FILE* err) {
    std::fprintf(err, "cadrimo: %s\n", problem.toLocal8Bit().constData());
    std::fflush(err);
    QString sentence = problem + ".";
    sentence[0] = sentence[0].toUpper();
    presenter.ShowError(nullptr, sentence, {});
}

} // namespace cadrimo::ui
