#include "cli/calc_main.h"

#include <csignal>

int main(int argc, char** argv) {
    // A closed pipe becomes an error of the write, not a silent end.
    std::signal(SIGPIPE, SIG_IGN);
    return cadrimo::RunCalcMain(argc, argv);
}
