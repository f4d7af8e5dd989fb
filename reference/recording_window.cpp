/*
 * Stands in for a real window by appending each operation to one event list, in call order. The
 * query methods keep no state of their own: they walk that list anew on each call, so they reflect
 * everything recorded so far. File reports go to a separate list, which means their order relative
 * to the window operations is not kept.
 */
#include "reference/recording_window.h"

#include "reference/run_description.h"

namespace cadrimo::reference {

void TRecordingWindow::BeginBusyCursor() {
    events.push_back(Op(TWindowOp::BeginBusyCursor));
}

void TRecordingWindow::EndBusyCursor() {
    events.push_back(Op(TWindowOp::EndBusyCursor));
}

void TRecordingWindow::ClearTimingFields() {
    events.push_back(Op(TWindowOp::ClearTimingFields));
}

void TRecordingWindow::ShowTimingFields(const TTimingSet& set, bool withT4) {
    // The whole set is stored even when withT4 is false; the flag decides only whether CallLine
    // prints T4.
    events.push_back({TWindowOp::ShowTimingFields, set, withT4, {}});
}

void TRecordingWindow::RefreshWindow() {
    events.push_back(Op(TWindowOp::RefreshWindow));
}

void TRecordingWindow::ShowNotice(const std::string& text) {
    events.push_back({TWindowOp::ShowNotice, {}, false, text});
}

// Reports in any other state leave no trace.
void TRecordingWindow::FileReported(const TFileReport& report) {
    if (report.state == TFileState::Written) {
        written.push_back(report.path);
    }
}

std::vector<std::string> TRecordingWindow::Calls() const {
    std::vector<std::string> calls;
    for (const TWindowEvent& e : events) {
        calls.push_back(CallLine(e));
    }
    return calls;
}

std::vector<std::string> TRecordingWindow::Notices() const {
    std::vector<std::string> notices;
    for (const TWindowEvent& e : events) {
        if (e.op == TWindowOp::ShowNotice) {
            notices.push_back(e.text);
        }
    }
    return notices;
}

// Repeated sets are kept, one for each call.
std::vector<TTimingSet> TRecordingWindow::TimingSetsShown() const {
    std::vector<TTimingSet> shown;
    for (const TWindowEvent& e : events) {
        if (e.op == TWindowOp::ShowTimingFields) {
            shown.push_back(e.set);
        }
    }
    return shown;
}

// 0 means the calls balance in number, not in order: an end before its begin also sums to 0.
int TRecordingWindow::BusyDepth() const {
    int depth = 0;
    for (const TWindowEvent& e : events) {
        depth += e.op == TWindowOp::BeginBusyCursor ? 1 : e.op == TWindowOp::EndBusyCursor ? -1 : 0;
    }
    return depth;
}

} // namespace cadrimo::reference
