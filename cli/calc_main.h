#pragma once

namespace cadrimo {

// cadrimo-calc with the arguments `argv` (UTF-8): parses them, runs, reports and flushes;
// returns the exit status. Each system's entry point calls it.
int RunCalcMain(int argc, char** argv);

} // namespace cadrimo
