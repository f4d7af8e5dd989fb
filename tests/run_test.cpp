/*
 * Runs whole calculations into temporary folders and compares the recorded window calls, the
 * notices, the files and the reported outcome. A run first shows the busy cursor and clears the
 * fields, then checks the input, writes the IF table and searches each band in turn, showing the
 * constants before it writes that band's files. It can end normally, on a notice about the input
 * or with an error, and the cursor must be restored each way. How far it got shows in the files
 * left behind, so many cases name those too.
 */
#include "calc/calc_error.h"
#include "calc/notices.h"
#include "calc/run/calculation_run.h"
#include "calc/timing_search.h"
#include "reference/recording_window.h"
#include "support/error_text.h"
#include "support/run_files.h"
#include "support/run_helpers.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace cadrimo {
namespace {

using reference::TRecordingWindow;
using test_support::FilesOf;
using test_support::TTempDir;
using test_support::WrittenPaths;
using Calls = std::vector<std::string>;

// The IF in steps of 10 Hz, as three bytes with the highest first: 10 MHz / 10 Hz = 1000000 =
// 0F4240h.
const std::string kIfTable10 = "; IF: 10.000000\r\n"
                               "           retlw      00Fh\r\n"
                               "           retlw      042h\r\n"
                               "           retlw      040h\r\n";

// Sets the project only; the other fields keep the request's own defaults, among them a 10 MHz
// crystal and readings whose ratio is 1 in both bands.
TCalcRequest Defaults(int project) {
    TCalcRequest request;
    request.projectIndex = project;
    return request;
}

// GoogleTest builds a new fixture for each test, so folder and window start empty. Tests that loop
// over cases mostly make their own pair inside the loop, because the recorded calls and the files
// would otherwise pile up from one case to the next.
class RunTest : public ::testing::Test {
protected:
    // Runs and returns the error text, or "" when the run ended normally.
    std::string Run(const TCalcRequest& request) {
        // The outcome is dropped here; tests that need it call RunCalculation themselves.
        return test_support::ErrorTextOf([&] { RunCalculation(request, window, dir.path()); });
    }

    TTempDir dir;
    TRecordingWindow window;
};

TEST_F(RunTest, AllLedDefaults) {
    EXPECT_EQ(Run(Defaults(0)), "");
    // The whole sequence is compared, so an extra, missing or misplaced call fails. The constants
    // are on screen and refreshed before the notice, and the cursor is restored last.
    EXPECT_EQ(window.Calls(), (Calls{"BeginBusyCursor", "ClearTimingFields", "RefreshWindow",
                                     "ShowTimingFields 161 175 49 Z1", "RefreshWindow",
                                     "ShowNotice", "EndBusyCursor"}));
    EXPECT_EQ(window.Notices(), (Calls{"Calculation was completed, include files were created...\n"
                                       "            Now you can start compilation."}));
    // Comparing the whole map also catches a file that should not be there. The one nop line in
    // z4led.inc matches Z1.
    EXPECT_EQ(dir.Files(), (std::map<std::string, std::string>{
                               {"iftable.inc", kIfTable10},
                               {"t1234led.inc", "T1          equ       .161\r\n"
                                                "T2          equ       .175\r\n"
                                                "T3          equ       .49\r\n"},
                               {"z4led.inc", "          nop\r\n"},
                           }));
}

TEST_F(RunTest, AllLcdDefaultsShowT4AndGiveNoNotice) {
    EXPECT_EQ(Run(Defaults(9)), "");
    EXPECT_EQ(window.Calls(),
              (Calls{"BeginBusyCursor", "ClearTimingFields", "RefreshWindow",
                     "ShowTimingFields 11 10 240 203 Z8", "RefreshWindow", "EndBusyCursor"}));
    const auto files = dir.Files();
    EXPECT_EQ(files.size(), FilesOf(kAllLcd).size());
    EXPECT_EQ(files.at("iftable.inc"), kIfTable10);
    EXPECT_EQ(files.at("t1234lcd.inc"), "T1          equ       .11\r\n"
                                        "T2          equ       .10\r\n"
                                        "T3          equ       .240\r\n"
                                        "T4          equ       .203\r\n");
    // Z8 gives eight nop lines; only the length is compared.
    EXPECT_EQ(files.at("z4lcd.inc").size(), 8 * std::string("          nop\r\n").size());
}

TEST_F(RunTest, SingleBandRowsWithTheDefaults) {
    const struct {
        int project;
        // The empty text marks a row whose search finds nothing with the default input.
        const char* shown; // "" when not found
    } cases[] = {
        {4, ""}, {5, "ShowTimingFields 161 161 49 Z1"}, {6, "ShowTimingFields 221 144 42 Z2"},
        {7, ""}, {8, "ShowTimingFields 161 175 49 Z1"},
    };
    for (const auto& c : cases) {
        TRecordingWindow w;
        const TTempDir d;
        RunCalculation(Defaults(c.project), w, d.path());
        ASSERT_EQ(w.Notices().size(), 1u);
        if (*c.shown != '\0') {
            // Index 3 is the first call after BeginBusyCursor, ClearTimingFields and
            // RefreshWindow, which open the run.
            EXPECT_EQ(w.Calls().at(3), c.shown) << c.project;
            EXPECT_EQ(w.Notices()[0], kNoticeLedCompleted);
            EXPECT_EQ(d.Files().size(), FilesOf(c.project).size());
        } else {
            // The three opening calls, then ShowNotice and EndBusyCursor: no constants are shown,
            // and there is no second refresh.
            EXPECT_EQ(w.Calls().size(), 5u) << c.project;
            EXPECT_EQ(w.Notices()[0], kNoticeLedNotFound);
            // A search without a solution writes the IF table only.
            EXPECT_EQ(d.Files().size(), 1u);
        }
    }
}

TEST_F(RunTest, AtvRowsStoreTheIfInKilohertz) {
    TCalcRequest request = Defaults(6);
    request.ifText = "38.9";
    Run(request);
    // Rows 6 and 7 count in steps of 1 kHz instead of 10 Hz: 38.9 MHz is 38900 = 0097F4h.
    EXPECT_EQ(dir.Read("iftable.inc"), "; IF: 38.900000\r\n"
                                       "           retlw      000h\r\n"
                                       "           retlw      097h\r\n"
                                       "           retlw      0F4h\r\n");
}

TEST_F(RunTest, TwoBandRowsRunBothBands) {
    const struct {
        int project;
        const char* second;
        const char* at1;
    } cases[] = {
        {1, "ShowTimingFields 221 144 89 Z1", ".221"},
        {2, "ShowTimingFields 31 141 49 Z1", ".31"},
        {3, "ShowTimingFields 91 165 102 Z2", ".91"},
    };
    for (const auto& c : cases) {
        TRecordingWindow w;
        const TTempDir d;
        TCalcRequest request = Defaults(c.project);
        // The same text for all three rows, to show that it does not matter here: the second
        // band's target comes from the row's own factor, with 10 MHz 640000, 160000 and 320000 for
        // rows 1, 2 and 3.
        request.predividerText = "64";
        RunCalculation(request, w, d.path());
        // The first band is shown and announced in full before the second band's constants replace
        // it. Its constants are the same for all three rows.
        EXPECT_EQ(w.Calls(), (Calls{"BeginBusyCursor", "ClearTimingFields", "RefreshWindow",
                                    "ShowTimingFields 161 175 49 Z1", "RefreshWindow", "ShowNotice",
                                    c.second, "RefreshWindow", "ShowNotice", "EndBusyCursor"}));
        EXPECT_EQ(w.Notices(), (Calls{kNoticeHfCompleted, kNoticeUhfCompleted}));
        const auto files = d.Files();
        EXPECT_EQ(files.size(), FilesOf(c.project).size());
        EXPECT_EQ(files.at("t1234led.inc"), "XT1          equ       .161\r\n"
                                            "XT2          equ       .175\r\n"
                                            "XT3          equ       .49\r\n");
        EXPECT_TRUE(files.at("t123uled.inc")
                        .starts_with(std::string("AT1          equ       ") + c.at1 + "\r\n"));
        // One nop also for row 3, whose second band has Z2: this file follows the first band's Z.
        EXPECT_EQ(files.at("z4led.inc"), "          nop\r\n");
    }
}

TEST_F(RunTest, SecondBandRunsWhenTheFirstFindsNothing) {
    TCalcRequest request = Defaults(1);
    request.xtalText = "20";
    request.expectedText = "2000000"; // ratio 2: first band beyond its largest count
    // 64000 x 20 x 0.5 = 640000 is also the target of row 1 with the defaults, so the constants
    // expected below are the ones from the two-band test. The first band's target is 25000 x 20 x
    // 2 = 1000000.
    request.expectedUText = "500000"; // ratioU 0.5: second-band target 640000
    Run(request);
    EXPECT_EQ(window.Calls(), (Calls{"BeginBusyCursor", "ClearTimingFields", "RefreshWindow",
                                     "ShowNotice", "ShowTimingFields 221 144 89 Z1",
                                     "RefreshWindow", "ShowNotice", "EndBusyCursor"}));
    EXPECT_EQ(window.Notices(), (Calls{kNoticeLedNotFound, kNoticeUhfCompleted}));
    const auto files = dir.Files();
    // The IF table, written before either band is searched, and the second band's file. A first
    // band without a solution leaves none of its own.
    EXPECT_EQ(files.size(), 2u);
    EXPECT_TRUE(files.count("t123uled.inc"));
}

TEST_F(RunTest, SecondBandNotFoundKeepsTheFirstBandShown) {
    TCalcRequest request = Defaults(1);
    request.xtalText = "12"; // second-band target 768000 is beyond its largest count
    Run(request);
    // The second search shows nothing when it fails, so the first band's constants stay in the
    // fields.
    ASSERT_EQ(window.TimingSetsShown().size(), 1u);
    EXPECT_EQ(window.Notices(), (Calls{kNoticeHfCompleted, kNoticeUhfNotFound}));
    EXPECT_EQ(window.Calls().back(), "EndBusyCursor");
    EXPECT_FALSE(dir.Files().count("t123uled.inc"));
}

// An input that must end the run with a notice instead of an error. The change is applied to the
// defaults of row 0, so just the fields it touches differ from a run that succeeds.
struct NoticeCase {
    const char* name;
    std::function<void(TCalcRequest&)> change;
    std::string notice;
    // Tells which side of the IF table the check is on: the crystal, predivider and project are
    // checked before it is written, the readings' ratio after.
    bool writesIfTable;
};

TEST_F(RunTest, InputNoticesEndTheRunWithTheCursorRestored) {
    const NoticeCase cases[] = {
        {"empty crystal", [](auto& r) { r.xtalText = ""; }, kNoticeXtalEmpty, false},
        {"empty predivider", [](auto& r) { r.predividerText = ""; }, kNoticePredividerEmpty, false},
        {"two points", [](auto& r) { r.predividerText = "1.2.3"; }, kNoticePredividerInvalid,
         false},
        {"blank predivider", [](auto& r) { r.predividerText = "   "; }, kNoticePredividerInvalid,
         false},
        {"comma where point is the separator", [](auto& r) { r.predividerText = "2,5"; },
         kNoticePredividerInvalid, false},
        {"letters in crystal", [](auto& r) { r.xtalText = "abc"; }, kNoticeXtalRange, false},
        {"blank crystal", [](auto& r) { r.xtalText = "  "; }, kNoticeXtalRange, false},
        {"crystal 0.49", [](auto& r) { r.xtalText = "0.49"; }, kNoticeXtalRange, false},
        {"crystal 20.01", [](auto& r) { r.xtalText = "20.01"; }, kNoticeXtalRange, false},
        {"no project", [](auto& r) { r.projectIndex = -1; }, kNoticeSelectProject, false},
        {"index past the table", [](auto& r) { r.projectIndex = kProjectCount; },
         kNoticeSelectProject, false},
        {"empty expected",
         [](auto& r) {
             // The number at the start is read and the rest ignored, so this crystal passes the
             // range check. The notice quotes the text as typed, with its leading blank and its
             // own unit, hence "MHz MHz".
             r.xtalText = " 10 MHz";
             r.expectedText = "";
         },
         "Do you really have  10 MHz MHz Xtal?\nSomething is wrong... Change your selection, "
         "please.",
         true},
        {"ratio 2.5",
         [](auto& r) {
             r.xtalText = "8";
             // Against the default 1000000 observed this is a ratio of 2.5, above the limit of 2.
             r.expectedText = "2500000";
         },
         RatioNotice("8"), true},
        {"ratio 0.4", [](auto& r) { r.observedText = "2500000"; }, RatioNotice("10"), true},
    };
    for (const auto& c : cases) {
        TRecordingWindow w;
        const TTempDir d;
        TCalcRequest request = Defaults(0);
        c.change(request);
        RunCalculation(request, w, d.path());
        // A single notice and no constants: the run stops at the first check that fails and never
        // reaches the search.
        EXPECT_EQ(w.Calls(), (Calls{"BeginBusyCursor", "ClearTimingFields", "RefreshWindow",
                                    "ShowNotice", "EndBusyCursor"}))
            << c.name;
        EXPECT_EQ(w.Notices(), (Calls{c.notice})) << c.name;
        EXPECT_EQ(d.Files().size(), c.writesIfTable ? 1u : 0u) << c.name;
    }
}

// Both ends of each range belong to it: a crystal of 0.5 to 20 MHz and a ratio of 0.5 to 2.
TEST_F(RunTest, BoundaryInputsPass) {
    const std::function<void(TCalcRequest&)> cases[] = {
        [](auto& r) { r.xtalText = "0.5"; },
        [](auto& r) { r.xtalText = "20"; },
        [](auto& r) { r.xtalText = ".5"; },
        [](auto& r) { r.expectedText = "500000"; },  // ratio exactly 0.5
        [](auto& r) { r.expectedText = "2000000"; }, // ratio exactly 2
        [](auto& r) {
            r.observedText = "";
            r.expectedText = "9";
        }, // nothing observed: ratio 1
        [](auto& r) { r.predividerText = " 12"; },
    };
    for (const auto& change : cases) {
        TRecordingWindow w;
        const TTempDir d;
        TCalcRequest request = Defaults(0);
        change(request);
        ASSERT_NO_THROW(RunCalculation(request, w, d.path())) << request.predividerText;
        ASSERT_EQ(w.Notices().size(), 1u);
        // Either result will do, since not each of these targets need have a solution. What counts
        // is that the input was accepted and the search ran.
        EXPECT_TRUE(w.Notices()[0] == kNoticeLedCompleted || w.Notices()[0] == kNoticeLedNotFound)
            << w.Notices()[0];
    }
}

// An input that must end the run with an error. As with the notices, the change starts from the
// defaults of row 0, and some cases choose another row themselves.
struct ErrorCase {
    const char* name;
    std::function<void(TCalcRequest&)> change;
    std::string error;
    // Files written before the error are kept, so this tells how far the run came: none, the IF
    // table only (BeforeBands), or the first band's files as well (First).
    std::vector<std::string> filesLeft;
};

TEST_F(RunTest, ErrorsLeaveTheRunWithTheCursorRestored) {
    // Both texts are 255 characters long, one less than the length refused as a range error, so
    // they are still read as numbers. Each value fits a double, but the quotient, about 1e508, is
    // past its largest value of about 1.8e308.
    const std::string big(255, '9');                             // 1e255
    const std::string tiny = "0." + std::string(252, '0') + "1"; // 1e-253
    // The two IF cases differ in how far they overshoot. 50000 MHz in steps of 10 Hz is
    // 5000000000, too large for 32 bits but not for 64; 1e20 MHz is 1e25 steps, too large for
    // both, and gives another error text.
    const ErrorCase cases[] = {
        {"predivider with a point",
         [](auto& r) { r.predividerText = "2.5"; },
         "'2.5' is not a valid integer value",
         {}},
        {"trailing blank",
         [](auto& r) { r.predividerText = "12 "; },
         "'12 ' is not a valid integer value",
         {}},
        {"control characters pass the check but not the conversion",
         [](auto& r) { r.predividerText = "\t12\n"; },
         "'\t12\n' is not a valid integer value",
         {}},
        {"a NUL byte is trimmed by the check and kept in the error's text",
         [](auto& r) {
             // The literal is split so that the 1 is not read as part of the octal escape, and the
             // length is given because a plain C string would end at the NUL.
             r.predividerText = std::string("\0"
                                            "1",
                                            2);
         },
         std::string("'") + '\0' + "1' is not a valid integer value",
         {}},
        {"predivider too large",
         [](auto& r) { r.predividerText = "2147483648"; },
         "'2147483648' is not a valid integer value",
         {}},
        {"LED:N overflow",
         [](auto& r) {
             r.projectIndex = 8;
             // 100000 x 25000 = 2500000000 does not fit 32 bits. The multiplier is worked out
             // before the first file is written, so nothing is left.
             r.predividerText = "100000";
         },
         "Integer overflow",
         {}},
        {"LCD:N overflow",
         [](auto& r) {
             r.projectIndex = 10;
             r.predividerText = "85900";
         },
         "Integer overflow",
         {}},
        {"crystal too long",
         [](auto& r) { r.xtalText = std::string(256, '1'); },
         "Range check error",
         {}},
        {"observed too long",
         [](auto& r) { r.observedUText = std::string(300, ' '); },
         "Range check error",
         {}},
        {"ratio overflow",
         [&](auto& r) {
             r.expectedText = big;
             r.observedText = tiny;
         },
         "Floating point overflow",
         {}},
        {"second-band ratio overflow on a single-band row",
         [&](auto& r) {
             // Row 0 has no second band, yet that band's ratio is worked out for each row, so its
             // readings must be usable here too.
             r.expectedUText = big;
             r.observedUText = tiny;
         },
         "Floating point overflow",
         {}},
        {"scaled IF out of range", [](auto& r) { r.ifText = "50000"; }, "Range check error", {}},
        {"scaled IF absurd",
         [](auto& r) { r.ifText = "1" + std::string(20, '0'); },
         "Invalid floating point operation",
         {}},
        {"LED:N target beyond 32 bits",
         [](auto& r) {
             r.projectIndex = 8;
             // Here the multiplier, 2147475000, still fits, and only the product with the crystal
             // is too large. That comes up later, when the IF table is already written.
             r.predividerText = "85899";
             r.xtalText = "20";
         },
         "Range check error", FilesOf(8, TFileBand::BeforeBands)},
        {"second-band target beyond 32 bits",
         [](auto& r) {
             r.projectIndex = 2;
             // 16000 x 10 x 100000000 = 1.6e13 fits 64 bits but not 32. The first band has its own
             // readings, so it is solved and written before this error.
             r.expectedUText = "100000000";
             r.observedUText = "1";
         },
         "Range check error", FilesOf(2, TFileBand::First)},
        {"second-band target beyond 64 bits",
         [&](auto& r) {
             r.projectIndex = 1;
             // About 1e200, so the target is too large even for 64 bits, which gives a different
             // error from the case above.
             r.expectedUText = big.substr(0, 200);
         },
         "Invalid floating point operation", FilesOf(1, TFileBand::First)},
    };
    for (const auto& c : cases) {
        TRecordingWindow w;
        const TTempDir d;
        TCalcRequest request = Defaults(0);
        c.change(request);
        try {
            RunCalculation(request, w, d.path());
            ADD_FAILURE() << c.name << ": no error";
        } catch (const TCalcError& e) {
            // The text is compared in full because one case has a NUL byte in it, where a C string
            // comparison would stop.
            EXPECT_EQ(e.Text(), c.error) << c.name;
        }
        EXPECT_EQ(w.Calls().back(), "EndBusyCursor") << c.name;
        // Ending on EndBusyCursor is not enough: each begin must have had its end.
        EXPECT_EQ(w.BusyDepth(), 0) << c.name;
        std::vector<std::string> left;
        for (const auto& file : d.Files()) {
            left.push_back(file.first);
        }
        std::sort(left.begin(), left.end());
        std::vector<std::string> expected = c.filesLeft;
        // FilesOf lists the files in the order they are written, while the folder listing goes by
        // name, so both are sorted before they are compared.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(left, expected) << c.name;
    }
}

TEST_F(RunTest, AFileErrorAfterTheResultKeepsWhatWasWritten) {
    // A folder at the file's name makes the write fail even for root, whom file permissions would
    // not stop. z4led.inc is the last of the three files, so the two before it are already in
    // place.
    std::filesystem::create_directory(dir.path() / "z4led.inc");
    EXPECT_EQ(Run(Defaults(0)), "Is a directory");
    // The constants were shown before the files were written, so they stay on screen, but the
    // notice of completion is not given.
    EXPECT_EQ(window.Calls(),
              (Calls{"BeginBusyCursor", "ClearTimingFields", "RefreshWindow",
                     "ShowTimingFields 161 175 49 Z1", "RefreshWindow", "EndBusyCursor"}));
    EXPECT_EQ(dir.Read("iftable.inc"), kIfTable10);
    EXPECT_TRUE(dir.Read("t1234led.inc").starts_with("T1          equ       .161\r\n"));
}

TEST_F(RunTest, TheTargetIsReadAndRoundedExactly) {
    // The target is 25000 x crystal x expected / observed, rounded. In the last row the ratio
    // 1.000001 gives 250000.25, which rounds down to 250000.
    const struct {
        const char* xtal;
        const char* expected;
        const char* observed;
        std::int64_t target;
    } cases[] = {
        // 25000 x 2.00002 is 50000.5000000000033 in extended precision, but exactly 50000.5,
        // which rounds to the even 50000, in double.
        {"2.00002", "1000000", "1000000", 50001},
        // A comma reads as a point: 1,000,000 reads like 1.000.000, that is 1000.
        {"10,7", "1,000,000", "1000", 267500},
        {"10 MHz", "1000001", "1000000", 250000},
    };
    for (const auto& c : cases) {
        TRecordingWindow w;
        TCalcRequest request = Defaults(0);
        request.xtalText = c.xtal;
        request.expectedText = c.expected;
        request.observedText = c.observed;
        RunCalculation(request, w, dir.path());
        ASSERT_EQ(w.TimingSetsShown().size(), 1u) << c.xtal;
        const TTimingSet s = w.TimingSetsShown()[0];
        // The target itself is not reported, so it is recovered from the constants shown: a
        // solution's count equals its target exactly.
        EXPECT_EQ(LedCount(FirstBandFormula(*FindProject(0)), s.T1, s.T2, s.T3, s.Z), c.target)
            << c.xtal;
    }
}

TEST_F(RunTest, PredividerRowsMultiplyTheGateByN) {
    // LED:N with N = 0 has a target of 0, which no loop reaches.
    TCalcRequest zero = Defaults(8);
    zero.predividerText = "0";
    Run(zero);
    EXPECT_EQ(window.Notices(), (Calls{kNoticeLedNotFound}));

    // A window of its own, because the fixture's already holds the calls of the run with N = 0.
    TRecordingWindow lcd;
    TCalcRequest two = Defaults(10);
    two.predividerText = "2";
    RunCalculation(two, lcd, dir.path());
    ASSERT_EQ(lcd.TimingSetsShown().size(), 1u);
    const TTimingSet s = lcd.TimingSetsShown()[0];
    // 2 x 25000 x 10 = 500000, twice the target of All LCD.
    EXPECT_EQ(LcdCount(s.T1, s.T2, s.T3, s.T4, s.Z), 500000);

    // All LCD keeps 25000 whatever N is.
    TRecordingWindow all;
    TCalcRequest allLcd = Defaults(9);
    allLcd.predividerText = "2";
    RunCalculation(allLcd, all, dir.path());
    EXPECT_EQ(all.Calls().at(3), "ShowTimingFields 11 10 240 203 Z8");
}

TEST_F(RunTest, LargeLcdTargetsDoNotHangTheCoarseScan) {
    TCalcRequest request = Defaults(10);
    request.predividerText = "20000"; // target 5e9 / 2: far beyond the largest LCD count
    // 20000 x 25000 x 4 = 2000000000 stays below the 32-bit limit, so the run gets as far as the
    // search instead of ending in a range error.
    request.xtalText = "4";
    Run(request);
    EXPECT_EQ(window.Notices(), (Calls{kNoticeLcdNotFound}));
}

// Front ends decide from what the run reports, not from the notices' texts.
TEST(RunOutcome, TellsEachBandAndEveryFileWritten) {
    using Bands = std::vector<TBandResult>;
    using Files = std::vector<std::string>;
    constexpr auto kSolved = TBandResult::Solved;
    constexpr auto kNotFound = TBandResult::NotFound;
    const struct {
        const char* name;
        TCalcRequest request;
        bool inputNotice;
        Bands bands;
        Files files;
        // False also where no band was searched: an empty list of bands does not count as solved.
        bool solved;
    } cases[] = {
        {"All LED", Defaults(0), false, {kSolved}, FilesOf(0), true},
        {"two bands", Defaults(1), false, {kSolved, kSolved}, FilesOf(1), true},
        {"8 digit LED", Defaults(4), false, {kNotFound}, FilesOf(4, TFileBand::BeforeBands), false},
        {"All LCD", Defaults(9), false, {kSolved}, FilesOf(9), true},
        {"no crystal",
         [] {
             auto r = Defaults(0);
             r.xtalText = "";
             return r;
         }(),
         true,
         {},
         {},
         false},
        {"ratio",
         [] {
             auto r = Defaults(0);
             // The missing reading is noticed after the IF table is written, so the outcome
             // reports that file although no band was searched.
             r.expectedText = "";
             return r;
         }(),
         true,
         {},
         FilesOf(0, TFileBand::BeforeBands),
         false},
        {"second band not found",
         [] {
             auto r = Defaults(1);
             r.xtalText = "12"; // the second band's target is beyond its largest count
             return r;
         }(),
         false,
         {kSolved, kNotFound},
         FilesOf(1, TFileBand::First),
         false},
    };
    for (const auto& c : cases) {
        const TTempDir d;
        TRecordingWindow w;
        const TRunOutcome outcome = RunCalculation(c.request, w, d.path());
        EXPECT_EQ(outcome.endedOnInputNotice, c.inputNotice) << c.name;
        EXPECT_EQ(outcome.bands, c.bands) << c.name;
        EXPECT_EQ(outcome.AllBandsSolved(), c.solved) << c.name;
        std::vector<std::filesystem::path> expected;
        for (const std::string& file : c.files) {
            expected.push_back(d.path() / file);
        }
        // The order counts too: the outcome lists the files as they were written, the IF table
        // first.
        EXPECT_EQ(WrittenPaths(outcome), expected) << c.name;
        EXPECT_EQ(w.written, expected) << c.name; // told as each was written
    }
}

} // namespace
} // namespace cadrimo
