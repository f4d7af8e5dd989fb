#include "calc/calc_error.h"
#include "calc/calculation_run.h"
#include "cli/cli_options.h"
#include "cli/console_window.h"

#include <clocale>
#include <cstring>
#include <iostream>

namespace {

// The user's decimal separator, '.' where the locale's is not a single byte.
char LocaleDecimalSeparator() {
    std::setlocale(LC_ALL, "");
    const char* point = std::localeconv()->decimal_point;
    return point != nullptr && std::strlen(point) == 1 ? point[0] : '.';
}

} // namespace

int main(int argc, char** argv) {
    using namespace cadrimo;
    const TCliCommand command = ParseCommandLine(argc, argv, LocaleDecimalSeparator());
    if (command.exitNow) {
        return *command.exitNow;
    }
    TConsoleWindow window(std::cout);
    try {
        RunCalculation(command.request, window, command.dir);
    } catch (const TCalcError& e) {
        std::cout.flush();
        std::cerr << "cadrimo-calc: error: " << e.Text() << '\n';
        return kExitError;
    }
    return window.AllBandsSolved() ? kExitSolved : kExitUnsolved;
}
