/*
 * Judges one calculation run against rules coded here and against the reference's prediction, and
 * returns each breach as a text. The run is made and recorded in a scratch directory. Its record
 * goes through CheckEvents for the window operations, CheckFiles for the include files and a
 * comparison with the predicted record; its targets go through CheckTargets. Breaches gather in a
 * TViolations local to each public function, so one does not stop the checks after it. The working
 * directory's include files are stamped before and after the run, and the two readings must
 * enclose it.
 */
#include "fuzz/run_checks.h"

#include "calc/calc_error.h"
#include "calc/notices.h"
#include "calc/project_table.h"
#include "output/include_file_table.h"
#include "reference/file_formats.h"
#include "reference/literal_search.h"
#include "reference/run_description.h"
#include "reference/run_numbers.h"
#include "reference/run_prediction.h"
#include "reference/run_recording.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <sys/stat.h>
#include <type_traits>

namespace cadrimo::fuzzing {

namespace fs = std::filesystem;
using namespace reference;

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Gathers the texts of what failed, in the order found. Check records a failure and returns, so
// the code after it runs on and must itself guard what it indexes or dereferences.
class TViolations {
public:
    void Add(std::string text) { list_.push_back(std::move(text)); }
    // `message` is a text, or for texts that cost something to build, a function giving it.
    template <typename Message> void Check(bool ok, Message&& message) {
        if (ok) {
            return;
        }
        // A callable is called only here, after the failure, so a passing check builds no text.
        // What cannot be called, such as a string literal, must convert to std::string.
        if constexpr (std::is_invocable_v<Message>) {
            Add(message());
        } else {
            Add(std::string(message));
        }
    }
    std::vector<std::string> Take() { return std::move(list_); }

private:
    std::vector<std::string> list_;
};

bool IsAllowedNotice(const std::string& text, const TCalcRequest& request) {
    // The size must match the list: a surplus element would be a null pointer, which any_of below
    // would dereference.
    static const std::array<const std::string*, 11> kNotices = {
        &kNoticeXtalEmpty,   &kNoticePredividerEmpty, &kNoticePredividerInvalid,
        &kNoticeXtalRange,   &kNoticeSelectProject,   &kNoticeLedCompleted,
        &kNoticeHfCompleted, &kNoticeLedNotFound,     &kNoticeUhfCompleted,
        &kNoticeUhfNotFound, &kNoticeLcdNotFound};
    return text == RatioNotice(request.xtalText) ||
           std::any_of(kNotices.begin(), kNotices.end(),
                       [&](const std::string* notice) { return *notice == text; });
}

// Only the errors a run may end with; file errors have no cause in a scratch directory.
bool IsAllowedError(const std::string& text, const TCalcRequest& request) {
    return text == kIntegerOverflow || text == kRangeCheckError ||
           text == kInvalidFloatingPointOperation || text == kFloatingPointOverflow ||
           text == NotValidIntegerText(request.predividerText);
}

bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

// Looks first at the frame and the counts of the whole event list, then at each notice and result
// in turn. An empty `expected` drops just the comparison of a shown result with its target.
void CheckEvents(const TCalcRequest& request, const TRunRecord& run,
                 const std::optional<TExpectedRun>& expected, TViolations& v) {
    const std::vector<TWindowEvent>& ev = run.events;
    const auto count = [&](TWindowOp op) {
        return std::count_if(ev.begin(), ev.end(),
                             [op](const TWindowEvent& e) { return e.op == op; });
    };
    // Four is the three opening operations and the closing one. The size test comes first, so the
    // indexing stays inside a shorter list.
    v.Check(ev.size() >= 4 && ev[0].op == TWindowOp::BeginBusyCursor &&
                ev[1].op == TWindowOp::ClearTimingFields && ev[2].op == TWindowOp::RefreshWindow,
            "the run does not start with BeginBusyCursor, ClearTimingFields, RefreshWindow");
    v.Check(!ev.empty() && ev.back().op == TWindowOp::EndBusyCursor,
            "the busy cursor is not restored last");
    // Closes what the two checks above leave open: a second BeginBusyCursor inserted at index 3
    // keeps the opening intact but makes the count 2.
    v.Check(count(TWindowOp::BeginBusyCursor) == 1 && count(TWindowOp::EndBusyCursor) == 1,
            "BeginBusyCursor and EndBusyCursor are not called exactly once each");
    v.Check(count(TWindowOp::ClearTimingFields) == 1, "ClearTimingFields is not called once");

    // An index without a table row leaves `row` null and both flags false, so such a run may show
    // one notice and, by the check in the loop, no result.
    const TProjectInfo* row = FindProject(request.projectIndex);
    const bool lcd = row != nullptr && row->family == TProjectFamily::Lcd;
    const bool twoBand = row != nullptr && row->IsTwoBand();
    const auto notices = count(TWindowOp::ShowNotice);
    const auto shows = count(TWindowOp::ShowTimingFields);
    v.Check(notices <= (twoBand ? 2 : 1), "more notices than the project's bands allow");
    v.Check(shows <= (twoBand ? 2 : 1), "more results shown than the project has bands");

    for (std::size_t i = 0; i < ev.size(); ++i) {
        const TWindowEvent& e = ev[i];
        if (e.op == TWindowOp::ShowNotice) {
            v.Check(IsAllowedNotice(e.text, request),
                    [&] { return "unknown notice " + QuoteBytes(e.text); });
            continue;
        }
        if (e.op != TWindowOp::ShowTimingFields) {
            continue;
        }
        const TTimingSet& s = e.set;
        v.Check(i + 1 < ev.size() && ev[i + 1].op == TWindowOp::RefreshWindow,
                "ShowTimingFields is not followed by RefreshWindow");
        v.Check(row != nullptr, "a result shown without a project");
        v.Check(e.withT4 == lcd,
                lcd ? "an LCD result shown without T4" : "an LED result shown with T4");
        // Checked apart from the count below because a right count can hide a wrong range: T3 less
        // 3 and Z plus 9 keeps an LED count, yet turns a Z of 1 into 10.
        v.Check(InRange(s.T1, 1, 255) && InRange(s.T2, 1, 255) && InRange(s.T3, 1, 255) &&
                    (!lcd || InRange(s.T4, 1, 255)) && InRange(s.Z, 0, 8),
                "a result outside T 1..255, Z 0..8");
        if (row == nullptr || !expected) {
            continue;
        }
        // The band of a two-band result is told by the notice that follows it.
        const auto next =
            std::find_if(ev.begin() + static_cast<std::ptrdiff_t>(i), ev.end(),
                         [](const TWindowEvent& n) { return n.op == TWindowOp::ShowNotice; });
        // With no later notice, or another text in it, the result is taken for the first band.
        const bool second = twoBand && next != ev.end() && next->text == kNoticeUhfCompleted;
        const std::optional<std::uint32_t> target = second ? expected->targetU : expected->target;
        if (!target) {
            v.Add("a result shown where the run has no target");
            continue;
        }
        // Recomputes the count from the shown values. It is signed and 64 bits wide, so comparing
        // it with the 32-bit target is exact. The name hides the lambda above.
        const std::int64_t count =
            lcd ? literal::LcdCandidate(s.T1, s.T2, s.T3, s.T4, s.Z)
                : literal::LedCandidate(second ? literal::SecondBandCoefficients(*row->secondBand)
                                               : literal::FirstBandCoefficients(*row),
                                        s.T1, s.T2, s.T3, s.Z);
        v.Check(count == *target, [&] {
            return "the result shown gives the count " + std::to_string(count) +
                   ", not the target " + std::to_string(*target);
        });
    }
    if (run.error) {
        v.Check(IsAllowedError(*run.error, request),
                [&] { return "unknown error " + QuoteBytes(*run.error); });
    }
}

// Splits a file into its lines; false when a line end is not CR LF or the last line has none.
bool SplitLines(const std::string& text, std::vector<std::string>& lines) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", pos);
        // The search stops at either character, so a lone one is caught: in "a\nb" it finds the
        // line feed, and the two characters from there are not CR LF. An empty text skips the loop
        // and counts as a file of no lines.
        if (end == std::string::npos || text.compare(end, 2, "\r\n") != 0) {
            return false;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return true;
}

// Accepts 1 to 255 as plain digits: "49" passes, "049" and "0" fail on the leading zero, "256" on
// the last line. At most three digits reach std::stoi, so it does not throw.
bool IsDecimalConstant(const std::string& text) {
    if (text.empty() || text.size() > 3 || text[0] == '0' ||
        !std::all_of(text.begin(), text.end(), IsDigit)) {
        return false;
    }
    return std::stoi(text) <= 255;
}

bool IsUpperHexPair(const std::string& text) {
    return text.size() == 2 && std::all_of(text.begin(), text.end(), [](char c) {
               return IsDigit(c) || (c >= 'A' && c <= 'F');
           });
}

// "%9.6f": blanks up to nine characters, digits, a point and six digits.
bool IsIfNumber(const std::string& text) {
    const std::size_t digits = text.find_first_not_of(' ');
    // Blanks only pad up to the width, so a text longer than nine may not begin with one.
    if (text.size() < 9 || digits == std::string::npos || (text.size() > 9 && digits > 0)) {
        return false;
    }
    const std::string number = text.substr(digits);
    const std::size_t point = number.find('.');
    // The point and six digits make seven characters: "10.000000" has nine with the point at 2,
    // which leaves 7, while " 10.00000" has the right width but leaves 6 and fails. A leading zero
    // may only be the single digit before the point.
    return point != std::string::npos && point > 0 && number.size() - point == 7 &&
           std::all_of(number.begin(), number.begin() + static_cast<std::ptrdiff_t>(point),
                       IsDigit) &&
           std::all_of(number.begin() + static_cast<std::ptrdiff_t>(point) + 1, number.end(),
                       IsDigit) &&
           (point == 1 || number[0] != '0');
}

// Expects the lines in order, numbered from 1: prefix "XT" and count 3 ask for XT1, XT2 and XT3,
// each followed by kEquMiddle and a constant.
bool IsEquFile(const std::vector<std::string>& lines, const std::string& prefix,
               std::size_t count) {
    if (lines.size() != count) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::string head =
            std::string(prefix).append(std::to_string(i + 1)).append(kEquMiddle);
        // The head is compared first: a line shorter than it fails there, before substr, which
        // throws for a start past the end.
        if (lines[i].compare(0, head.size(), head) != 0 ||
            !IsDecimalConstant(lines[i].substr(head.size()))) {
            return false;
        }
    }
    return true;
}

// An empty file passes, and up to eight lines do, as many as the largest Z that CheckEvents
// allows. The number is not compared with the Z shown here.
bool IsNopFile(const std::vector<std::string>& lines) {
    return lines.size() <= 8 &&
           std::all_of(lines.begin(), lines.end(), [](const auto& l) { return l == kNopLine; });
}

bool IsIfTableFile(const std::vector<std::string>& lines) {
    if (lines.size() != 4 || lines[0].compare(0, 6, "; IF: ") != 0 ||
        !IsIfNumber(lines[0].substr(6))) {
        return false;
    }
    return std::all_of(lines.begin() + 1, lines.end(), [](const std::string& l) {
        // Exactly three characters may follow the head: two hexadecimal digits and the h.
        return l.size() == kRetlwHead.size() + 3 &&
               l.compare(0, kRetlwHead.size(), kRetlwHead) == 0 &&
               IsUpperHexPair(l.substr(kRetlwHead.size(), 2)) && l.back() == 'h';
    });
}

// Whether `lines` are in the format the rules give the file `name`, by the reference's names.
bool InItsFormat(const std::string& name, const std::vector<std::string>& lines, bool twoBand) {
    if (name == kIfTableName) {
        return IsIfTableFile(lines);
    }
    // One file name has two formats: the first band's constants are XT1 to XT3 in a two-band
    // project and T1 to T3 in a single-band one.
    if (name == kLedTimingName) {
        return IsEquFile(lines, twoBand ? "XT" : "T", 3);
    }
    if (name == kSecondBandName) {
        return IsEquFile(lines, "AT", 3);
    }
    if (name == kLcdTimingName) {
        return IsEquFile(lines, "T", 4);
    }
    // A name that matches no branch gives false, so a file added to the table without a format
    // here is reported.
    return (name == kLedDelayName || name == kLcdDelayName) && IsNopFile(lines);
}

const TIncludeFile* TableFile(const std::string& name) {
    const auto* file = std::find_if(kIncludeFiles.begin(), kIncludeFiles.end(),
                                    [&](const TIncludeFile& f) { return f.name == name; });
    return file == kIncludeFiles.end() ? nullptr : file;
}

// A run's files by the program's table; that the table is right, the comparison with the
// reference's run tells.
void CheckFiles(const TCalcRequest& request, const TRunRecord& run, TViolations& v) {
    const TProjectInfo* row = FindProject(request.projectIndex);
    const bool twoBand = row != nullptr && row->IsTwoBand();
    const auto has = [&](const char* name) { return run.files.count(name) != 0; };
    for (const auto& entry : run.files) {
        // Named, not bound: clang 14 cannot capture a structured binding in a lambda.
        const std::string& name = entry.first;
        const std::string& text = entry.second;
        const TIncludeFile* file = TableFile(name);
        if (file == nullptr) {
            v.Add("a file that is no include file: " + QuoteBytes(name));
            continue;
        }
        std::vector<std::string> lines;
        if (!SplitLines(text, lines)) {
            v.Add(name + ": a line not ended by CR LF");
            continue;
        }
        v.Check(row != nullptr && RowHasFile(*row, *file), [&] {
            return name + " written for project " + std::to_string(request.projectIndex);
        });
        v.Check(InItsFormat(name, lines, twoBand),
                [&] { return name + " is not in its format: " + QuoteBytes(text); });
        // A band's files are written together, and only after the IF table.
        for (const TIncludeFile& other : kIncludeFiles) {
            // `other` also runs over the file itself, which is there and passes. The record tells
            // which files exist, not the order they were written in.
            if (other.band == file->band && other.family == file->family) {
                v.Check(has(other.name), [&] { return name + " written without " + other.name; });
            }
            if (other.band == TFileBand::BeforeBands) {
                v.Check(has(other.name), [&] { return name + " written without the IF table"; });
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The include files of the working directory, which a run given a directory must not touch.

struct TFileStamp {
    // False stands for a file that is not there. The other fields then keep their zeros, so two
    // absent files compare equal, and one created or removed during the run does not.
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;

    friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

// The names are relative, so two results can be compared only while the process keeps its working
// directory.
std::array<TFileStamp, kIncludeFileNames.size()> WorkingDirectoryStamps() {
    std::array<TFileStamp, kIncludeFileNames.size()> stamps{};
    for (std::size_t i = 0; i < kIncludeFileNames.size(); ++i) {
        struct stat st {};
        // lstat describes a symbolic link itself, not its target. Any failure, not just a missing
        // file, leaves the stamp as absent.
        if (::lstat(kIncludeFileNames[i], &st) == 0) {
            // Times become nanoseconds in one 64-bit number: 2 s and 5 ns give 2000000005.
            stamps[i] = {true,
                         st.st_dev,
                         st.st_ino,
                         st.st_size,
                         st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec,
                         st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec};
        }
    }
    return stamps;
}

} // namespace

std::vector<std::string> CheckRunRecord(const TCalcRequest& request, const TRunRecord& actual) {
    TViolations v;
    // Stays empty when the prediction throws. That is a violation in itself, but the checks that
    // need no prediction still run.
    std::optional<TExpectedRun> expected;
    try {
        expected = PredictRun(request);
    } catch (const std::exception& e) {
        v.Add(std::string("the prediction failed: ") + e.what());
    }
    CheckEvents(request, actual, expected, v);
    CheckFiles(request, actual, v);
    if (expected) {
        // Compared as text, so that the message can show both sides. This catches what the rules
        // above let pass, such as a later solution with the right count and every value in range.
        const std::string want = DescribeRecord(expected->record);
        const std::string got = DescribeRecord(actual);
        v.Check(want == got, [&] {
            return "the run differs from the rules.\n--- expected\n" + want + "--- actual\n" + got;
        });
    }
    return v.Take();
}

std::vector<std::string> CheckTargets(const TCalcRequest& request,
                                      const std::vector<TBandTarget>& targets) {
    TViolations v;
    TExpectedRun expected;
    try {
        expected = PredictRun(request);
    } catch (const std::exception& e) {
        v.Add(std::string("the prediction failed: ") + e.what());
    }
    // First band before second: `targets` must keep that order, since the two lists are matched by
    // position. After a failed prediction this stays empty.
    std::vector<std::pair<long double, std::uint32_t>> want;
    if (expected.exact && expected.target) {
        want.emplace_back(*expected.exact, *expected.target);
    }
    if (expected.exactU && expected.targetU) {
        want.emplace_back(*expected.exactU, *expected.targetU);
    }
    v.Check(targets.size() == want.size(), [&] {
        return std::to_string(targets.size()) + " targets kept for " + std::to_string(want.size()) +
               " bands searched";
    });
    // Stops at the shorter list: a difference in number is already reported, and the bands present
    // in both are still compared.
    for (std::size_t i = 0; i < targets.size() && i < want.size(); ++i) {
        const TBandTarget& got = targets[i];
        const long double exact = want[i].first;
        const std::uint32_t count = want[i].second;
        // Mantissa times two to the exponent, the sign kept apart. The equality below has no
        // tolerance, so a mantissa one higher is a violation.
        const long double value =
            std::ldexp(static_cast<long double>(got.exact.mantissa), got.exact.exponent);
        v.Check(got.count == count && (got.exact.negative ? -value : value) == exact, [&, i] {
            return "band " + std::to_string(i + 1) + ": the target " +
                   DecimalText(got.exact, kExactDecimals) + " -> " + std::to_string(got.count) +
                   " is not the reference's " + std::to_string(count);
        });
        // The error is relative to the target, so for 0 the run must give none and there is
        // nothing to compare further down.
        if (exact == 0) {
            v.Check(!ErrorMilliPpm(got), "an error in ppm for a target of 0");
            continue;
        }
        // The run's double and the reference's extended arithmetic may round a thousandth that
        // lies at a half apart.
        const std::int64_t milli = std::llround(RoundingPpm(count, exact) * 1000);
        const std::optional<std::int64_t> gotMilli = ErrorMilliPpm(got);
        // A missing error is a violation too, and is tested before the value is read. For a
        // reference of 1234 thousandths, 1233 to 1235 pass and 1236 does not.
        v.Check(gotMilli && *gotMilli >= milli - 1 && *gotMilli <= milli + 1, [&, i] {
            return "band " + std::to_string(i + 1) + ": an error of " +
                   (gotMilli ? SignedMilliText(*gotMilli) : "none") + " ppm, the reference's " +
                   SignedMilliText(milli);
        });
    }
    return v.Take();
}

TRunCheck CheckCalculationRun(const TCalcRequest& request, const fs::path& dir) {
    TViolations v;
    // Must be read before RecordRun, as the comparison below can only show changes made after this
    // point.
    const auto stamps = WorkingDirectoryStamps();
    TRecordedRun run = RecordRun(request, dir);
    if (run.foreignException) {
        v.Add("an exception other than TCalcError escaped: " + *run.foreignException);
    }
    for (const std::string& name : run.strays) {
        v.Add("the output directory holds " + QuoteBytes(name) + ", which is no plain file");
    }
    v.Check(WorkingDirectoryStamps() == stamps,
            "an include file of the working directory was changed");
    // Only the record is moved out of `run`; its targets and foreignException are still read
    // below.
    TRunCheck check{std::move(run.record), v.Take()};
    for (std::string& text : CheckRunRecord(request, check.record)) {
        check.violations.push_back(std::move(text));
    }
    // A run that threw may have no targets to keep, and comparing them would report the same
    // failure a second time.
    if (!check.record.error && !run.foreignException) {
        for (std::string& text : CheckTargets(request, run.targets)) {
            check.violations.push_back(std::move(text));
        }
    }
    return check;
}

} // namespace cadrimo::fuzzing
