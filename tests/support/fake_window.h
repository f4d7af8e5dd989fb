#pragma once

#include "calc/window_operations.h"

#include <string>
#include <vector>

namespace cadrimo::testing {

// Records every window operation of a run as one line, in order, and the files it reports.
class TRecordingWindow : public TWindowOperations {
public:
    void BeginBusyCursor() override;
    void EndBusyCursor() override;
    void ClearTimingFields() override;
    void ShowTimingFields(const TTimingSet& set, bool withT4) override;
    void RefreshWindow() override;
    void ShowNotice(const std::string& text) override;
    void FileWritten(const std::filesystem::path& path) override;

    std::vector<std::string> calls;
    std::vector<std::string> notices;
    std::vector<TTimingSet> shown;
    std::vector<std::filesystem::path> written; // reported, not among `calls`
    int busyDepth = 0;
};

} // namespace cadrimo::testing
