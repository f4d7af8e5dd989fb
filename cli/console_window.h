#pragma once

#include "calc/run/window_operations.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace cadrimo {

// The window operations on a terminal: results and notices go to `out`, one a line; the cursor,
// clearing and refresh have nothing to show; `quiet` shows neither results nor notices. The
// notices are kept either way: they say why a run that failed did. A held folder is waited for as
// WaitAtTerminal does, for at most `waitLimit` seconds (none: as long as it takes), saying so on
// standard error.
class TConsoleWindow : public TWindowOperations {
public:
    TConsoleWindow(std::ostream& out, std::optional<double> waitLimit, bool quiet = false)
        : out_(out), waitLimit_(waitLimit), quiet_(quiet) {}

    void BeginBusyCursor() override {}
    void EndBusyCursor() override {}
    void ClearTimingFields() override {}
    void ShowTimingFields(const TTimingSet& set, bool withT4) override;
    void RefreshWindow() override {}
    void ShowNotice(const std::string& text) override;

    bool WaitForFolder(const std::filesystem::path& folder, TFolderLockAttempt& lock) override;
    // Said on standard error, like the folder's wait.
    void WaitingForHeldFile(const std::filesystem::path& file) override;
    void FileReported(const TFileReport& report) override;

    // The files written so far, in order: what a run that fails has already changed.
    const std::vector<std::string>& Written() const { return written_; }

    const std::vector<std::string>& Notices() const { return notices_; }

private:
    std::ostream& out_;
    std::optional<double> waitLimit_;
    bool quiet_;
    std::vector<std::string> written_;
    std::vector<std::string> notices_;
};

} // namespace cadrimo
