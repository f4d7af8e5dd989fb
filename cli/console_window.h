#pragma once

#include "calc/run/window_operations.h"

#include <optional>
#include <ostream>

namespace cadrimo {

// The window operations on a terminal: results and notices go to `out`, one a line; the cursor,
// clearing and refresh have nothing to show.
class TConsoleWindow : public TWindowOperations {
public:
    explicit TConsoleWindow(std::ostream& out) : out_(out) {}

    void BeginBusyCursor() override {}
    void EndBusyCursor() override {}
    void ClearTimingFields() override {}
    void ShowTimingFields(const TTimingSet& set, bool withT4) override;
    void RefreshWindow() override {}
    void ShowNotice(const std::string& text) override;

    // A held folder is waited for as WaitAtTerminal does, saying so on `err`.
    void WaitAtMost(std::optional<double> seconds, std::ostream& err) {
        waitLimit_ = seconds;
        err_ = &err;
    }
    bool WaitForFolder(const std::filesystem::path& folder, TFolderLockAttempt& lock) override;

private:
    std::ostream& out_;
    std::optional<double> waitLimit_;
    std::ostream* err_ = nullptr;
};

} // namespace cadrimo
