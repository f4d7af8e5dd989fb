// The process locale (which the window and the command line set from the user's) must not
// change how numbers are read or written.
#include "calc/run/calculation_run.h"
#include "reference/recording_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace cadrimo {
namespace {

using reference::TRecordingWindow;
using test_support::TTempDir;

struct TRunResult {
    std::vector<std::string> calls;
    std::map<std::string, std::string> files;
};

TRunResult RunIn(const char* locale, const TCalcRequest& request) {
    // Copied into a string because the pointer setlocale returns may be overwritten by its next
    // call.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, locale);
    const TTempDir dir;
    TRecordingWindow window;
    RunCalculation(request, window, dir.path());
    std::setlocale(LC_ALL, saved.c_str());
    return {window.Calls(), dir.Files()};
}

TEST(CommaLocale, RunsReadAndWriteAsUnderTheCLocale) {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // A null result means the locale is missing and leaves the current one in force; a success has
    // already switched it, so the saved one is put back below.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/test generates it)";
    }
    std::setlocale(LC_ALL, saved.c_str());

    // Row 2 has two bands, row 6 stores the IF in kilohertz and row 9 is an LCD row.
    for (int project : {0, 2, 6, 9}) {
        TCalcRequest request;
        request.projectIndex = project;
        request.xtalText = "10.5";
        request.ifText = "10,7";
        request.predividerText = "7";
        const TRunResult c = RunIn("C", request);
        const TRunResult de = RunIn("de_DE.UTF-8", request);
        EXPECT_EQ(de.calls, c.calls) << project;
        EXPECT_EQ(de.files, c.files) << project;
        // Equal runs could still share a wrong separator, so the text itself is pinned: 10,7 goes
        // in and 10.700000 comes out.
        EXPECT_TRUE(de.files.at("iftable.inc").starts_with("; IF: 10.700000\r\n")) << project;
    }
}

} // namespace
} // namespace cadrimo
