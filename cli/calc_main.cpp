/*
 * Carries one command from its arguments to its exit status. Arguments are parsed with the user's
 * decimal separator, then answered with texts the parser prepared, the project list or a
 * calculation. An exception ends as an error line, and the status passes last through a flush that
 * can still turn it into an error.
 */
#include "cli/calc_main.h"

#include "calc/project_table.h"
#include "cli/calc_command.h"
#include "cli/cli_options.h"
#include "cli/json_report.h"
#include "output/text_file.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>

namespace {

using namespace cadrimo;

// The user's decimal separator, '.' where the locale's is not a single byte.
char LocaleDecimalSeparator() {
    // Must precede localeconv: until the environment's locale is set, the "C" locale applies and
    // the separator is '.'.
    std::setlocale(LC_ALL, "");
    const char* point = std::localeconv()->decimal_point;
    return point != nullptr && std::strlen(point) == 1 ? point[0] : '.';
}

void PrintProjects(bool json) {
    if (json) {
        std::cout << ProjectListDocument();
        return;
    }
    for (const TProjectInfo& row : ProjectTable()) {
        std::cout << row.index << ' ' << row.label << '\n';
    }
}

int ExecuteCommandLine(int argc, char** argv) {
    const TCliCommand command = ParseCommandLine(argc, argv, LocaleDecimalSeparator());
    switch (command.action) {
    case TCliAction::Exit:
        std::cout << command.standardOutput;
        std::cerr << command.standardError;
        return command.exitStatus;
    case TCliAction::List:
        PrintProjects(command.output.json);
        return kExitSolved;
    case TCliAction::Run:
        break;
    }
    return ExecuteCommand(command);
}

// Whatever was printed must have arrived: a full disk or a closed pipe is an error too.
int FinishOutput(int status) {
    // Cleared so that an errno left by earlier work is not reported as the reason of a failed
    // write.
    errno = 0;
    std::cout.flush();
    const int flushError = std::fflush(stdout) != 0 ? errno : 0;
    if (!std::cout || flushError != 0 || std::ferror(stdout)) {
        // A stream that failed earlier may leave no reason here; errno 0 then gives "write
        // failed".
        const int error = flushError != 0 ? flushError : errno;
        std::cerr << "cadrimo-calc: error: standard output: "
                  << (error != 0 ? std::strerror(error) : "write failed") << '\n';
        return kExitError;
    }
    return status;
}

} // namespace

namespace cadrimo {

int RunCalcMain(int argc, char** argv) {
    TreatFileSizeLimitAsError();
    // Stays the result when an exception cuts the command short.
    int status = kExitError;
    try {
        status = ExecuteCommandLine(argc, argv);
    } catch (const std::exception& e) {
        ReportError(e.what());
    } catch (...) {
        ReportError("unexpected failure");
    }
    return FinishOutput(status);
}

} // namespace cadrimo
