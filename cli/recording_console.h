#pragma once

#include "calc/run/window_operations.h"
#include "cli/terminal_wait.h"

#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace cadrimo {

// The window operations of a --json run: nothing is shown; the results and notices are kept,
// in order, for the document. Only a wait for the folder says so, on standard error.
class TRecordingConsole : public TWindowOperations {
public:
    struct TShownResult {
        TTimingSet set;
        bool withT4;
    };

    void BeginBusyCursor() override {}
    void EndBusyCursor() override {}
    void ClearTimingFields() override {}
    void ShowTimingFields(const TTimingSet& set, bool withT4) override {
        results.push_back({set, withT4});
    }
    void RefreshWindow() override {}
    void ShowNotice(const std::string& text) override { notices.push_back(text); }
    void FileReported(const TFileReport& report) override { files.push_back(report); }
    // A held folder is waited for as on a terminal, the waiting line on standard error.
    bool WaitForFolder(const std::filesystem::path& folder, TFolderLockAttempt& lock) override {
        return WaitAtTerminal(folder, lock, waitLimit, std::cerr);
    }
    void WaitingForHeldFile(const std::filesystem::path& file) override {
        std::cerr << HeldFileLine(file) << std::flush;
    }

    std::optional<double> waitLimit;

    std::vector<TShownResult> results;
    std::vector<std::string> notices;
    std::vector<TFileReport> files;
};

} // namespace cadrimo
