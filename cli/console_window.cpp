/*
 * Prints a run's results and notices as text lines and records the notices and written files for
 * the caller to read afterwards. Quiet mode silences results and notices, while messages about
 * waiting still go to standard error.
 */
#include "cli/console_window.h"

#include "cli/terminal_wait.h"

#include <iostream>

namespace cadrimo {

void TConsoleWindow::ShowTimingFields(const TTimingSet& set, bool withT4) {
    if (quiet_) {
        return;
    }
    // int{} makes a field of a character type print as its number.
    out_ << "T1=" << int{set.T1} << " T2=" << int{set.T2} << " T3=" << int{set.T3};
    if (withT4) {
        out_ << " T4=" << int{set.T4};
    }
    out_ << " Z=" << int{set.Z} << '\n';
}

void TConsoleWindow::ShowNotice(const std::string& text) {
    notices_.push_back(text);
    if (quiet_) {
        return;
    }
    out_ << text << '\n';
}

bool TConsoleWindow::WaitForFolder(const std::filesystem::path& folder, TFolderLockAttempt& lock) {
    return WaitAtTerminal(folder, lock, waitLimit_, std::cerr);
}

void TConsoleWindow::WaitingForHeldFile(const std::filesystem::path& file) {
    std::cerr << HeldFileLine(file) << std::flush;
}

void TConsoleWindow::FileReported(const TFileReport& report) {
    if (report.state == TFileState::Written) {
        written_.push_back(report.name);
    }
}

} // namespace cadrimo
