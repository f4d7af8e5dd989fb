/*
 * Appends window operations to `calls` in order and keeps their arguments in separate typed lists,
 * so that a test can compare a sequence or inspect the values.
 */
#include "support/fake_window.h"

namespace cadrimo::testing {

void TRecordingWindow::BeginBusyCursor() {
    calls.push_back("BeginBusyCursor");
    ++busyDepth;
}

void TRecordingWindow::EndBusyCursor() {
    calls.push_back("EndBusyCursor");
    // Not clamped: an end without a begin leaves -1, and balanced calls return to 0.
    --busyDepth;
}

void TRecordingWindow::ClearTimingFields() {
    calls.push_back("ClearTimingFields");
}

void TRecordingWindow::ShowTimingFields(const TTimingSet& set, bool withT4) {
    std::string line = "ShowTimingFields " + std::to_string(set.T1) + " " + std::to_string(set.T2) +
                       " " + std::to_string(set.T3);
    // With integers 1, 2, 3, 4 and Z 5 the line ends "1 2 3 4 Z5", or "1 2 3 Z5" without T4.
    if (withT4) {
        line += " " + std::to_string(set.T4);
    }
    line += " Z" + std::to_string(set.Z);
    calls.push_back(line);
    shown.push_back(set);
}

void TRecordingWindow::RefreshWindow() {
    calls.push_back("RefreshWindow");
}

void TRecordingWindow::ShowNotice(const std::string& text) {
    calls.push_back("ShowNotice");
    notices.push_back(text);
}

void TRecordingWindow::FileWritten(const std::filesystem::path& path) {
    written.push_back(path);
}

} // namespace cadrimo::testing
