// The fuzzer is only as good as its checks: each case here spoils a correct run in one way and
// expects the checks to object. The kept inputs (seeds and regressions) are replayed through the
// checks, and the input decoding is tested for the round trip the seed corpus relies on.

#include "fuzz/fuzz_input.h"
#include "fuzz/run_checks.h"
#include "reference/run_description.h"
#include "reference/run_recording.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace cadrimo::fuzzing {
namespace {

namespace fs = std::filesystem;
using reference::DescribeRequest;
using reference::TRunRecord;
using reference::TWindowEvent;
using reference::TWindowOp;

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// A request for `project` whose other fields keep the defaults of TCalcRequest unless `edit`
// changes them. The default `edit` is an empty function, which would throw if called, hence the
// test.
TCalcRequest Request(int project, const std::function<void(TCalcRequest&)>& edit = {}) {
    TCalcRequest request;
    request.projectIndex = project;
    if (edit) {
        edit(request);
    }
    return request;
}

// Each search goes on behind the text just put in, so a replacement may contain what it replaces:
// with "T" to "XT" the new T is not found again. `from` must not be empty, or the loop would not
// end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
}

// Null when the run shows no result. The cases below dereference it untested, so they may use it
// only with requests whose run shows one.
TWindowEvent* FirstShow(TRunRecord& run) {
    for (TWindowEvent& e : run.events) {
        if (e.op == TWindowOp::ShowTimingFields) {
            return &e;
        }
    }
    return nullptr;
}

// Gives each test its own scratch directory, which the runs of that test share one after another.
class RunChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so the pattern has to be a writable string
        // that outlives the call.
        std::string pattern = (fs::temp_directory_path() / "cadrimo-checks-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    TRunCheck Run(const TCalcRequest& request) {
        // CheckCalculationRun needs an empty directory, and files left by an earlier run would be
        // recorded as this one's. Clearing comes before the run, so the last run's files stay
        // until TearDown.
        for (const auto& entry : fs::directory_iterator(dir_)) {
            fs::remove_all(entry.path());
        }
        return CheckCalculationRun(request, dir_);
    }

    // The targets a real run's outcome keeps.
    std::vector<TBandTarget> Targets(const TCalcRequest& request) {
        for (const auto& entry : fs::directory_iterator(dir_)) {
            fs::remove_all(entry.path());
        }
        return reference::RecordRun(request, dir_).targets;
    }

    // The record of a real run, which must pass the checks as it is.
    TRunRecord CleanRun(const TCalcRequest& request) {
        TRunCheck check = Run(request);
        // A run that already failed would make every spoiled copy of it look caught, whatever the
        // spoiling did.
        EXPECT_TRUE(check.violations.empty()) << Joined(check.violations);
        return check.record;
    }

private:
    fs::path dir_;
};

// `spoil` changes the record in place; `what` names the case when it fails.
struct TSpoilCase {
    const char* what;
    TCalcRequest request;
    std::function<void(TRunRecord&)> spoil;
};

TEST_F(RunChecksTest, SpoiledRunsAreCaught) {
    const TCalcRequest allLed = Request(0);
    const TCalcRequest allLcd = Request(9);
    const TCalcRequest twoBand = Request(2, [](auto& r) { r.predividerText = "64"; });
    const TCalcRequest overflow = Request(8, [](auto& r) { r.predividerText = "85900"; });
    const TCalcRequest lcdNotFound = Request(10, [](auto& r) {
        r.predividerText = "400";
        r.xtalText = "20";
    });

    // The indices below rest on the events of a single-band run that shows a result: 0
    // BeginBusyCursor, 1 ClearTimingFields, 2 RefreshWindow, 3 ShowTimingFields, 4 RefreshWindow,
    // 5 ShowNotice, 6 EndBusyCursor. A change in that order would make these cases spoil something
    // else.
    const std::vector<TSpoilCase> cases = {
        {"cursor left busy", allLed, [](TRunRecord& r) { r.events.pop_back(); }},
        {"cursor restored before the notice", allLed,
         [](TRunRecord& r) { std::swap(r.events.back(), r.events[r.events.size() - 2]); }},
        {"busy cursor set twice", allLed,
         [](TRunRecord& r) { r.events.insert(r.events.begin() + 3, r.events.front()); }},
        {"no refresh after clearing", allLed,
         [](TRunRecord& r) { r.events.erase(r.events.begin() + 2); }},
        {"no refresh after the result", allLed,
         [](TRunRecord& r) { r.events.erase(r.events.begin() + 4); }},
        {"result off by one", allLed, [](TRunRecord& r) { ++FirstShow(r)->set.T2; }},
        // The same count, but Z out of its range.
        {"Z of 10", allLed,
         [](TRunRecord& r) {
             // One T3 weighs as much as three Z, so 3 less and 9 more cancel out, and Z goes from
             // 1 to 10.
             FirstShow(r)->set.T3 -= 3;
             FirstShow(r)->set.Z += 9;
         }},
        // The same count within the ranges, but not the first solution in the search order.
        {"a later solution", allLed,
         [](TRunRecord& r) {
             // Here Z goes from 1 to 4, so the range and count checks pass, and it takes the
             // comparison with the predicted record to object.
             FirstShow(r)->set.T3 -= 1;
             FirstShow(r)->set.Z += 3;
         }},
        {"LED result with T4", allLed, [](TRunRecord& r) { FirstShow(r)->withT4 = true; }},
        {"LCD result without T4", allLcd, [](TRunRecord& r) { FirstShow(r)->withT4 = false; }},
        {"LCD T4 of 0", allLcd, [](TRunRecord& r) { FirstShow(r)->set.T4 = 0; }},
        {"notice with a typo", allLed, [](TRunRecord& r) { r.events[5].text += "!"; }},
        {"second band result from the first band", twoBand,
         [](TRunRecord& r) {
             // Copied before the loop overwrites the last result, found from the back. The notice
             // after it still names the second band, so the first band's values are held against
             // the second band's target.
             TWindowEvent first = *FirstShow(r);
             for (auto it = r.events.rbegin(); it != r.events.rend(); ++it) {
                 if (it->op == TWindowOp::ShowTimingFields) {
                     *it = first;
                     break;
                 }
             }
         }},
        {"unknown error", overflow, [](TRunRecord& r) { r.error = "Access violation"; }},
        {"error text of another field", overflow,
         [](TRunRecord& r) { r.error = "'85900 ' is not a valid integer value"; }},
        {"notice after the error", overflow,
         [](TRunRecord& r) {
             // Goes in before the last event, so that the cursor is still restored last and the
             // notice alone is wrong.
             r.events.insert(r.events.end() - 1, {TWindowOp::ShowNotice, {}, false, "x"});
         }},
        {"notice missing", lcdNotFound, [](TRunRecord& r) { r.events.erase(r.events.end() - 2); }},
        {"line feeds without carriage return", allLed,
         [](TRunRecord& r) { ReplaceAll(r.files.at("iftable.inc"), "\r\n", "\n"); }},
        {"last line without its end", allLed,
         [](TRunRecord& r) { r.files.at("z4led.inc").resize(r.files.at("z4led.inc").size() - 2); }},
        {"lower-case hexadecimal", allLed,
         [](TRunRecord& r) { ReplaceAll(r.files.at("iftable.inc"), "00Fh", "00fh"); }},
        {"IF with five decimals", allLed,
         [](TRunRecord& r) { ReplaceAll(r.files.at("iftable.inc"), "10.000000", " 10.00000"); }},
        {"two-band names in a single-band file", allLed,
         [](TRunRecord& r) { ReplaceAll(r.files.at("t1234led.inc"), "T", "XT"); }},
        {"constant with a leading zero", allLed,
         [](TRunRecord& r) { ReplaceAll(r.files.at("t1234led.inc"), ".49", ".049"); }},
        {"one nop too many", allLcd,
         [](TRunRecord& r) { r.files.at("z4lcd.inc") += "          nop\r\n"; }},
        {"delay file missing", allLed, [](TRunRecord& r) { r.files.erase("z4led.inc"); }},
        {"LED file in an LCD run", allLcd,
         [](TRunRecord& r) { r.files["t1234led.inc"] = r.files.at("t1234lcd.inc"); }},
        {"a file that is no include file", allLed, [](TRunRecord& r) { r.files["notes"] = ""; }},
        {"IF table in an error run", overflow,
         [](TRunRecord& r) {
             // The table is in its proper format; what is wrong is that a run ending in an error
             // has one.
             r.files["iftable.inc"] = "; IF: 10.000000\r\n"
                                      "           retlw      00Fh\r\n"
                                      "           retlw      042h\r\n"
                                      "           retlw      040h\r\n";
         }},
    };
    for (const TSpoilCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils a fresh record, so no change carries over to the next.
        TRunRecord run = CleanRun(c.request);
        c.spoil(run);
        // Asks only that something objects, not which check does. A spoiling that changes nothing
        // therefore fails the test.
        EXPECT_FALSE(CheckRunRecord(c.request, run).empty());
    }
}

// The targets the outcome keeps, against the reference's: a count, an unrounded value off by its
// last bit, a band left out.
TEST_F(RunChecksTest, SpoiledTargetsAreCaught) {
    const TCalcRequest request = Request(1, [](TCalcRequest& r) {
        r.predividerText = "256";
        r.xtalText = "9.99999";
        r.expectedText = "1000003";
        r.expectedUText = "999999";
    });
    const std::vector<TBandTarget> clean = Targets(request);
    // Fatal, unlike the other expectations here, because the cases index both targets.
    ASSERT_EQ(clean.size(), 2u);
    EXPECT_TRUE(CheckTargets(request, clean).empty()) << Joined(CheckTargets(request, clean));
    const struct {
        const char* what;
        std::function<void(std::vector<TBandTarget>&)> spoil;
    } cases[] = {
        {"a count one too many", [](auto& t) { ++t[0].count; }},
        {"the exact value's last bit", [](auto& t) { ++t[1].exact.mantissa; }},
        {"the second band left out", [](auto& t) { t.pop_back(); }},
    };
    for (const auto& c : cases) {
        std::vector<TBandTarget> targets = clean;
        c.spoil(targets);
        EXPECT_FALSE(CheckTargets(request, targets).empty()) << c.what;
    }
}

// The seeds, and every input that once broke a run, replayed through the checks.
TEST_F(RunChecksTest, KeptInputsPass) {
    int seeds = 0;
    for (const char* kept : {"corpus", "regressions"}) {
        const fs::path dir = fs::path(CADRIMO_FUZZ_SOURCE_DIR) / kept;
        // A missing directory is passed over, so regressions may be absent; a missing corpus is
        // caught by the seed count at the end.
        if (!fs::is_directory(dir)) {
            continue;
        }
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::ifstream in(entry.path(), std::ios::binary);
            // With parentheses in place of the braces, this could be parsed as a function
            // declaration.
            const std::string input{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
            const TCalcRequest request =
                DecodeRequest(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
            const TRunCheck check = Run(request);
            EXPECT_TRUE(check.violations.empty())
                << entry.path().string() << "\n"
                << DescribeRequest(request) << Joined(check.violations);
            // Adds 1 for a file of the corpus and 0 for a regression.
            seeds += std::string(kept) == "corpus";
        }
    }
    EXPECT_GT(seeds, 0) << "no seed corpus in " CADRIMO_FUZZ_SOURCE_DIR;
}

TEST(FuzzInputTest, DecodesTheDocumentedLayout) {
    const std::string input = std::string("\x0e\x01", 2) + "a\\\\b\\;10\\x\\" + "\\";
    const TCalcRequest r =
        DecodeRequest(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    EXPECT_EQ(r.projectIndex, 12);
    EXPECT_EQ(r.decimalSeparator, ',');
    EXPECT_EQ(r.xtalText, "a\\b");
    EXPECT_EQ(r.ifText, "10");
    EXPECT_EQ(r.predividerText, "\\");
    EXPECT_EQ(r.expectedText, "");
    EXPECT_EQ(r.observedUText, "");

    const TCalcRequest empty = DecodeRequest(nullptr, 0);
    EXPECT_EQ(empty.projectIndex, -2);
    EXPECT_EQ(empty.decimalSeparator, '.');
    EXPECT_EQ(empty.xtalText, "");
    EXPECT_EQ(empty.predividerText, "");
}

TEST(FuzzInputTest, EncodedRequestsDecodeUnchanged) {
    // The first two requests take the ends of the index range, -2 and 12.
    const std::vector<TCalcRequest> requests = {
        Request(-2),
        Request(12, [](auto& r) { r.decimalSeparator = ','; }),
        Request(0,
                [](auto& r) {
                    r.xtalText = "";
                    r.ifText = "\\";
                    // Backslashes are doubled in the input, so these 1100 characters take 2200
                    // bytes there; the length limit has to count decoded characters.
                    r.predividerText = std::string(kMaxFuzzTextLength, '\\');
                    r.expectedText = std::string(kMaxFuzzTextLength, '7');
                    // The length is given because the text starts with a zero byte, where a plain
                    // literal would end. Its backslash and semicolon would pass for a text's end
                    // if the backslash were not doubled.
                    r.observedText = std::string("\0\\;\xff", 4);
                    r.expectedUText = "";
                }),
    };
    for (const TCalcRequest& request : requests) {
        const std::string input = EncodeRequest(request);
        const TCalcRequest back =
            DecodeRequest(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        // Compared as descriptions, so a failure prints both requests.
        EXPECT_EQ(DescribeRequest(back), DescribeRequest(request));
    }
}

} // namespace
} // namespace cadrimo::fuzzing
