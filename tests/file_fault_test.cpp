// Include files that cannot be written: the run reports it, and nothing written before is lost.
#include "calc/calc_error.h"
#include "calc/run/calculation_run.h"
#include "reference/recording_window.h"
#include "support/error_text.h"
#include "support/file_faults.h"
#include "support/run_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace cadrimo {
namespace {

using reference::TRecordingWindow;
using test_support::FilesOf;
using test_support::TTempDir;
using test_support::TWriteProtect;

// Gives each test its own directory and recording window, so files and recorded calls never carry
// over from one test to the next.
class FileFaults : public ::testing::Test {
protected:
    // Returns the text of the error the default run ends with, so a test can compare it directly.
    std::string Run() {
        return test_support::ErrorTextOf(
            [&] { RunCalculation(TCalcRequest{}, window, dir.path()); });
    }

    TTempDir dir;
    TRecordingWindow window;
};

TEST_F(FileFaults, AReadOnlyIncludeFileIsLeftAloneAndEarlierFilesStay) {
    const std::vector<std::string> order = FilesOf(kAllLed);
    for (const std::string& name : order) {
        const TTempDir d;
        d.Write(name, "old\r\n");
        std::map<std::string, std::string> before = d.Files();
        TWriteProtect protect(d.path() / name);
        // Without working protection the write would go through and the checks below would fail.
        // The skip leaves the whole test, not just this round.
        if (!protect.Active()) {
            GTEST_SKIP() << "cannot make an include file read-only: " << protect.Why();
        }
        TRecordingWindow w;
        try {
            RunCalculation(TCalcRequest{}, w, d.path());
            ADD_FAILURE() << name << ": the run succeeded";
        } catch (const TCalcError& e) {
            EXPECT_EQ(e.Text(), "File access denied") << name;
            EXPECT_EQ(e.Path(), (d.path() / name).string());
        }
        // The busy cursor must be ended on the error path too, or it would stay on after a failed
        // run.
        EXPECT_EQ(w.BusyDepth(), 0);
        const auto after = d.Files();
        EXPECT_EQ(after.at(name), "old\r\n") << name;
        // The files before it in the run were written; none after it.
        bool reached = false;
        for (const std::string& file : order) {
            if (file == name) {
                reached = true;
                continue;
            }
            EXPECT_EQ(after.count(file), reached ? 0u : 1u) << file << " with " << name;
        }
    }
}

TEST_F(FileFaults, AnUnwritableDirectoryFailsTheRunAndKeepsItsFiles) {
    // An existing file could still be written in place here, but iftable.inc comes first and would
    // have to be created, so the run must stop before it reaches this one.
    dir.Write("t1234led.inc", "T1          equ       .1\r\n");
    TWriteProtect protect(dir.path());
    if (!protect.Active()) {
        GTEST_SKIP() << "cannot make a directory read-only: " << protect.Why();
    }
    EXPECT_EQ(Run(), "File access denied");
    EXPECT_EQ(window.Calls().back(), "EndBusyCursor");
    EXPECT_TRUE(window.TimingSetsShown().empty());
    EXPECT_EQ(dir.Files(), (std::map<std::string, std::string>{
                               {"t1234led.inc", "T1          equ       .1\r\n"}}));
}

TEST_F(FileFaults, ADirectoryInThePlaceOfTheIfTable) {
    std::filesystem::create_directory(dir.path() / "iftable.inc");
    EXPECT_EQ(Run(), "Is a directory");
    EXPECT_TRUE(window.TimingSetsShown().empty());
    // Files() does not count the directory itself, so an empty result means that no include file
    // was written.
    EXPECT_TRUE(dir.Files().empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "iftable.inc"));
}

} // namespace
} // namespace cadrimo
