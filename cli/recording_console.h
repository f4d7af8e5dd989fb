#pragma once

#include "calc/run/window_operations.h"

#include <string>
#include <vector>

namespace cadrimo {

// The window operations of a --json run: nothing is shown; the results and notices are kept,
// in order, for the document.
class TRecordingConsole : public TWindowOperations {
public:
    struct TShown {
        TTimingSet set;
        bool withT4;
    };

    void BeginBusyCursor() override {}
    void EndBusyCursor() override {}
    void ClearTimingFields() override {}
    void ShowTimingFields(const TTimingSet& set, bool withT4) override {
        shown.push_back({set, withT4});
    }
    void RefreshWindow() override {}
    void ShowNotice(const std::string& text) override { notices.push_back(text); }
    void FileReported(const TFileReport& report) override { files.push_back(report); }

    std::vector<TShown> shown;
    std::vector<std::string> notices;
    std::vector<TFileReport> files;
};

} // namespace cadrimo
