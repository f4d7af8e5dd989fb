#pragma once

#include "calc/run/window_operations.h"
#include "reference/run_record.h"

#include <filesystem>
#include <string>
#include <vector>

namespace cadrimo::reference {

// A window that only records what a run asks of it, in order, and the files it reports.
class TRecordingWindow : public TWindowOperations {
public:
    void BeginBusyCursor() override;
    void EndBusyCursor() override;
    void ClearTimingFields() override;
    void ShowTimingFields(const TTimingSet& set, bool withT4) override;
    void RefreshWindow() override;
    void ShowNotice(const std::string& text) override;
    void FileReported(const TFileReport& report) override;

    // Each operation as one line, e.g. "ShowTimingFields 161 175 49 Z1" or "ShowNotice".
    std::vector<std::string> Calls() const;
    std::vector<std::string> Notices() const;
    std::vector<TTimingSet> TimingSetsShown() const;
    // BeginBusyCursor calls less EndBusyCursor calls.
    int BusyDepth() const;

    std::vector<TWindowEvent> events;
    std::vector<std::filesystem::path> written; // reported as written, not among `events`
};

} // namespace cadrimo::reference
