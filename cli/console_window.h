#pragma once

#include "calc/run/window_operations.h"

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

private:
    std::ostream& out_;
};

} // namespace cadrimo
