#include "ui/command_line.h"

#include "calc/version.h"
#include "output/link_rules.h"
#include "ui/message_presenter.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <set>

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

// Shown with replacement characters where a name is not UTF-8.
QString DecodedName(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

// The argument the parser takes as DIR: the first after "--", or else the first that is no
// option ("-" alone is none); empty when there is none.
std::filesystem::path DirArgument(const std::vector<std::string>& arguments) {
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
            return argument;
        }
    }
    return {};
}

QString VersionText() {
    return QString("cadrimo ") + kVersion + "\n";
}

// Qt's own options, as its documentation of QGuiApplication and QApplication lists them: those
// that take the next argument as their value, and those that take none.
const std::set<std::string> kToolkitOptionsWithValue = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "style",         "stylesheet"};
const std::set<std::string> kToolkitFlags = {"reverse", "widgetcount", "qmljsdebugger", "dialogs",
                                             "fontengine"};

// The name of an option given with one dash or two ("-style=fusion": "style"); empty for an
// argument that is no such option.
std::string ToolkitOptionName(const std::string& argument) {
    if (argument.size() < 2 || argument[0] != '-') {
        return {};
    }
    const std::size_t start = argument[1] == '-' ? 2 : 1;
    return argument.substr(start, argument.find('=') - start);
}

} // namespace

std::vector<std::string> WithoutToolkitOptions(const std::vector<std::string>& arguments) {
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (i > 0 && argument == "--") {
            kept.insert(kept.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i),
                        arguments.end());
            break;
        }
        const std::string name = i > 0 ? ToolkitOptionName(argument) : std::string();
        const bool inlineValue = argument.find('=') != std::string::npos;
        if (kToolkitOptionsWithValue.count(name) > 0) {
            i += inlineValue ? 0 : 1; // its value too
            continue;
        }
        if (kToolkitFlags.count(name) > 0) {
            continue;
        }
        kept.push_back(argument);
    }
    return kept;
}

std::optional<QString> UsageMistake(const std::vector<std::string>& arguments) {
    QStringList decoded;
    for (const std::string& argument : arguments) {
        decoded << DecodedName(argument);
    }
    QCommandLineParser parser;
    Describe(parser);
    if (!parser.parse(decoded)) {
        // "Unknown option 'x'." as a clause like the others.
        QString error = parser.errorText();
        if (error.endsWith('.')) {
            error.chop(1);
        }
        error[0] = error[0].toLower();
        return error + " (see cadrimo --help)";
    }
    if (const qsizetype given = parser.positionalArguments().size(); given > 1) {
        return "one folder at most, not " + QString::number(given) + " (see cadrimo --help)";
    }
    return std::nullopt;
}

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

TOutputChoice ChooseOutputDir(const std::vector<std::string>& arguments,
                              const std::filesystem::path& workingDir) {
    if (const std::optional<QString> mistake = UsageMistake(arguments)) {
        return {{}, *mistake};
    }
    QStringList decoded;
    for (const std::string& argument : arguments) {
        decoded << DecodedName(argument);
    }
    QCommandLineParser parser;
    Describe(parser);
    parser.parse(decoded);
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        if (parser.isSet(kAskFolderOption)) {
            return {{}, {}, true};
        }
        return {workingDir, {}};
    }
    // The bytes as given, not the shown text: a name that is not UTF-8 must not change. Joined
    // to the working directory without "." parts and repeated or trailing slashes, which change
    // nothing, but with its "..": after a link that is not the folder before it.
    const std::filesystem::path given = DirArgument(arguments);
    std::filesystem::path dir = given.is_absolute() ? std::filesystem::path("/") : workingDir;
    for (const std::filesystem::path& part : given.relative_path()) {
        if (!part.empty() && part != ".") {
            dir /= part;
        }
    }
    // Judged as a run walks to it; a hop the walk may not take is the first run's to report,
    // naming the folder, rather than called missing here.
    const TFolderCheck found = given.empty() ? TFolderCheck::Missing : CheckFolder(dir);
    if (found == TFolderCheck::Missing) {
        return {{}, "the folder '" + positional.front() + "' does not exist"};
    }
    if (found == TFolderCheck::NotAFolder) {
        // A file, such as the firmware's source dropped on the launcher: its folder is meant.
        return {dir.parent_path(), {}, false, DecodedName(dir.filename().string())};
    }
    return {dir, {}};
}

void ReportStartProblem(const QString& problem, TMessagePresenter& presenter, std::FILE* err) {
    std::fprintf(err, "cadrimo: %s\n", problem.toLocal8Bit().constData());
    std::fflush(err);
    QString sentence = problem + ".";
    sentence[0] = sentence[0].toUpper();
    presenter.ShowError(nullptr, sentence, {});
}

} // namespace cadrimo::ui
