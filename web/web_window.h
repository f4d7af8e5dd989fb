#pragma once

#include "calc/run/window_operations.h"

#include <filesystem>
#include <string>
#include <vector>

namespace cadrimo::web {

// The window operations on the page. The notice and the refresh wait for the page (the run is
// suspended meanwhile and resumed where it stopped), so notices come one after the other, in the
// order the run gives them, each after the files written before it.
class TWebWindow : public TWindowOperations {
public:
    void BeginBusyCursor() override;
    void EndBusyCursor() override;
    void ClearTimingFields() override;
    void ShowTimingFields(const TTimingSet& set, bool withT4) override;
    void RefreshWindow() override;
    void ShowNotice(const std::string& text) override;
    // Copies a file written into the folder the user chose, if any, before the run goes on.
    void FileReported(const TFileReport& report) override;

private:
    std::vector<std::string> written_; // names of the files this run has written so far
};

} // namespace cadrimo::web
