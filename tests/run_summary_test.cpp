/*
 * Compares the one-line summary of a run, word for word, with the text expected for it. The
 * parameterised cases run a real calculation into a temporary folder, so the constants, band
 * results and file count come from the run itself. The last test fills in outcomes by hand, for
 * combinations those cases do not reach.
 */
#include "calc/project_table.h"
#include "calc/run/calculation_run.h"
#include "calc/run/run_summary.h"
#include "reference/recording_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace cadrimo {
namespace {

constexpr int kVhfUhf64 = 2; // the table's row of that label

struct TSummaryCase {
    // GoogleTest takes this as the end of the test's name, so it must be unique and hold only
    // letters, digits and underscores.
    const char* name;
    int project;
    const char* observedU; // the second band's reading: a far one leaves it without constants
    // Only named in the summary: the files go to the temporary folder. When empty, the text stops
    // after "written".
    const char* folder;
    const char* summary;
};

class RunSummaryTest : public ::testing::TestWithParam<TSummaryCase> {};

// The summary of what a real run came to, as both front ends announce it.
TEST_P(RunSummaryTest, SaysWhatTheRunCameTo) {
    const TSummaryCase& c = GetParam();
    TCalcRequest request;
    request.projectIndex = c.project;
    // For row 2 the second band's target is 16000 x 10 x the ratio of the readings: 160000 for
    // 1000000 observed, but only 160 for 1000000000.
    request.observedUText = c.observedU;
    test_support::TTempDir dir;
    reference::TRecordingWindow window;
    const TRunOutcome outcome = RunCalculation(request, window, dir.path());
    EXPECT_EQ(RunSummary(outcome, c.folder), c.summary);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunSummaryTest,
    ::testing::Values(
        TSummaryCase{"Led", kAllLed, "1000000", "/tmp/out",
                     "T1=161 T2=175 T3=49 Z=1, 3 files written to /tmp/out"},
        TSummaryCase{"LcdWithT4", kAllLcd, "1000000", "",
                     "T1=11 T2=10 T3=240 T4=203 Z=8, 3 files written"},
        TSummaryCase{"TwoBandsEachNamed", kVhfUhf64, "1000000", "fw and this page",
                     "VHF: T1=161 T2=175 T3=49 Z=1; UHF: T1=31 T2=141 T3=49 Z=1, "
                     "4 files written to fw and this page"},
        TSummaryCase{"SecondBandNotFound", kVhfUhf64, "1000000000", "this page",
                     "VHF: T1=161 T2=175 T3=49 Z=1; UHF: not found, 3 files written to this page"}),
    [](const auto& info) { return std::string(info.param.name); });

TFileReport File(TFileState state = TFileState::Written) {
    TFileReport report;
    report.state = state;
    return report;
}

TEST(RunSummary, ABandWithoutConstants) {
    TRunOutcome outcome;
    outcome.project = FindProject(kVhfUhf64);
    outcome.bands = {TBandResult::NotFound, TBandResult::Solved};
    // Unsolved bands have no entry here, so the second band's constants come first in the list.
    outcome.solvedSets = {{.T1 = 31, .T2 = 141, .T3 = 49, .Z = 1}};
    outcome.files = {File(), File()};
    EXPECT_EQ(RunSummary(outcome, ""),
              "VHF: not found; UHF: T1=31 T2=141 T3=49 Z=1, 2 files written");

    // A single band without constants leaves the files alone; only written files count.
    outcome.project = FindProject(kAllLed);
    outcome.bands = {TBandResult::NotFound};
    outcome.solvedSets.clear();
    outcome.files = {File(), File(TFileState::Same)};
    EXPECT_EQ(RunSummary(outcome, "/srv/fw"), "1 file written to /srv/fw");
}

} // namespace
} // namespace cadrimo
