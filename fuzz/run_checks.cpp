/*
 * Runs a calculation with a recording window and an output directory, then compares what it did
 * with an independent prediction for the same request. CheckCalculationRun calls RunCalculation,
 * gathers the window events, the error and the files left in the directory into one record, and
 * passes it to CheckRunRecord. There PredictRun derives the expected record and target counts from
 * the request's texts, CheckEvents and CheckFiles test the actual record for order and form, and
 * DescribeRecord turns both records into text for a full comparison. Violations are collected
 * instead of thrown, so one pass can report several. The output directory must exist and be empty
 * beforehand, because whatever is found in it afterwards counts as output of the run.
 */
#include "fuzz/run_checks.h"

#include "calc/calc_error.h"
#include "calc/calculation_run.h"
#include "calc/count_rounding.h"
#include "calc/notices.h"
#include "calc/project_table.h"
#include "output/include_files.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <locale.h>
#include <sstream>
#include <sys/stat.h>
#include <type_traits>
#include <typeinfo>

namespace cadrimo::fuzzing {

namespace fs = std::filesystem;

namespace {

// Builds an event that carries no data: an empty timing set, no T4 and no text. The recording
// window and the prediction both use it, so their plain events have the same form.
TWindowEvent Op(TWindowOp op) {
    return {op, {}, false, {}};
}

} // namespace

// The window methods append to one list in call order and draw nothing. That order is what
// CheckEvents and the final text comparison rely on.
void TRecordingWindow::BeginBusyCursor() {
    events.push_back(Op(TWindowOp::BeginBusyCursor));
}

void TRecordingWindow::EndBusyCursor() {
    events.push_back(Op(TWindowOp::EndBusyCursor));
}

void TRecordingWindow::ClearTimingFields() {
    events.push_back(Op(TWindowOp::ClearTimingFields));
}

// The set is copied into the event, so later changes to the caller's set do not reach the record.
void TRecordingWindow::ShowTimingFields(const TTimingSet& set, bool withT4) {
    events.push_back({TWindowOp::ShowTimingFields, set, withT4, {}});
}

void TRecordingWindow::RefreshWindow() {
    events.push_back(Op(TWindowOp::RefreshWindow));
}

void TRecordingWindow::ShowNotice(const std::string& text) {
    events.push_back({TWindowOp::ShowNotice, {}, false, text});
}

namespace {

// Counted in characters, not bytes, and inclusive: a field of exactly 255 characters is still
// read.
constexpr std::size_t kMaxFieldLength = 255;
// Held as a 64-bit value so that products and sums can be compared with it before they are
// narrowed to 32 bits.
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// An error of the predicted run. It keeps its whole text: what() of an exception stops at the
// first NUL, and the predivider's text may hold one.
struct TPredictedError {
    std::string text;
};

// ---------------------------------------------------------------------------------------------
// The inputs as the rules read them.

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Characters of a UTF-8 text: each well-formed sequence counts one, decoded and checked against
// the code point it stands for (no overlong form, no surrogate, nothing past U+10FFFF); every
// other byte counts one by itself.
std::size_t Utf8Characters(const std::string& text) {
    // Example: the bytes C3 A9 give 3 * 64 + 0x29 = 0xE9, at least 0x80, so they count one. C0 80
    // decodes to 0, below the 0x80 that two bytes need, so each of the two bytes counts by itself.
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int ones = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // Smallest code point for each sequence length, indexed by the length itself; a smaller
        // value means an overlong form. Entry 0 is a filler.
        const std::uint32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
        std::uint32_t value = lead & (0x7Fu >> ones);
        // The length test has to come before the loop, since the loop indexes up to ones - 1 bytes
        // past the lead without a bound of its own. Lone continuation bytes and leads from F8
        // upwards are refused here.
        bool whole = lead < 0x80 || (lead >= 0xC0 && lead < 0xF8 && i + ones <= text.size());
        for (int k = 1; whole && k < ones; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            whole = (next & 0xC0) == 0x80;
            value = (value << 6) | (next & 0x3Fu);
        }
        whole = whole && value >= lowest[ones] && value <= 0x10FFFF &&
                !(value >= 0xD800 && value <= 0xDFFF);
        // A refused sequence advances by one byte only, so its remaining bytes are looked at
        // afresh and may start a valid sequence.
        i += whole ? ones : 1;
        ++count;
    }
    return count;
}

// A numeric field: digits and points are kept, a comma counts as a point, everything else is
// dropped; a second point ends the number, the first point then being left out.
double ReadField(const std::string& text) {
    // The limit also bounds the number: at most 255 digits are kept, so the value stays below
    // 1e255 and the conversion cannot overflow a double.
    if (Utf8Characters(text) > kMaxFieldLength) {
        throw TPredictedError{kRangeCheckError};
    }
    // The zero also makes an empty text, or one without digits, read as 0. Since signs and letters
    // are dropped, "-5" reads as 5 and "1e5" as 15.
    std::string kept = "0"; // a leading point reads as 0.
    for (char c : text) {
        if (IsDigit(c)) {
            kept += c;
        } else if (c == '.' || c == ',') {
            kept += '.';
        }
    }
    const std::size_t first = kept.find('.');
    if (first != std::string::npos) {
        const std::size_t second = kept.find('.', first + 1);
        if (second != std::string::npos) {
            // Example: "1.234.5" is kept as "01.234.5". The part before the first point and the
            // part between the two points are joined to "01234", and the field reads as 1234.
            kept = kept.substr(0, first) + kept.substr(first + 1, second - first - 1);
        }
    }
    if (kept.back() == '.') {
        kept.pop_back();
    }
    double value = 0;
    std::from_chars(kept.data(), kept.data() + kept.size(), value, std::chars_format::fixed);
    return value;
}

// Trimmed of blanks and control characters, nothing but digits and at most one separator.
bool PredividerPasses(const std::string& text, char separator) {
    const auto trimmed = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    const auto begin = std::find_if_not(text.begin(), text.end(), trimmed);
    // The backward search stops at begin, so for a text of blanks both ends meet at text.end() and
    // the next test sees an empty range.
    const auto end = std::find_if_not(text.rbegin(), std::make_reverse_iterator(begin), trimmed);
    if (begin == end.base()) {
        return false;
    }
    int separators = 0;
    for (auto it = begin; it != end.base(); ++it) {
        if (*it == separator) {
            ++separators;
        } else if (!IsDigit(*it)) {
            return false;
        }
    }
    return separators <= 1;
}

// Leading blanks skipped, then digits only, up to 2147483647.
std::int32_t PredividerValue(const std::string& text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) {
        throw TPredictedError{NotValidIntegerText(text)};
    }
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i])) {
            throw TPredictedError{NotValidIntegerText(text)};
        }
        value = value * 10 + (text[i] - '0');
        // Tested after each digit, which keeps the next step far inside 64 bits however long the
        // text is. 2147483647 is accepted, 2147483648 throws.
        if (value > kInt32Max) {
            throw TPredictedError{NotValidIntegerText(text)};
        }
    }
    return static_cast<std::int32_t>(value);
}

// An observed value of 0, which an empty field also gives, means no correction, whatever the
// expected value is. An expected value of 0 with a nonzero observed one gives the ratio 0.
double Ratio(double expected, double observed) {
    if (observed == 0) {
        return 1;
    }
    const double ratio = expected / observed;
    // Both values are finite, but a huge one divided by a tiny one can still exceed a double; that
    // ends the run with an error before any file is written.
    if (!std::isfinite(ratio)) {
        throw TPredictedError{kFloatingPointOverflow};
    }
    return ratio;
}

// The two rows kLedN and kLcdN take their multiplier from the predivider; the other rows have a
// fixed K and ignore N.
std::int32_t Multiplier(const TProjectInfo& row, std::int32_t N) {
    if (row.index != kLedN && row.index != kLcdN) {
        return row.K;
    }
    // Multiplied in 64 bits so that the overflow can be seen. N = 85899 gives 2147475000 and fits;
    // 85900 gives 2147500000 and throws.
    const std::int64_t product = std::int64_t{N} * 25000;
    if (product > kInt32Max) {
        throw TPredictedError{kIntegerOverflow};
    }
    return static_cast<std::int32_t>(product);
}

// The rounding of the core, its errors taken over.
std::uint32_t Rounded(long double value) {
    // The rethrow is needed because TPrediction::Run catches TPredictedError alone; a TCalcError
    // passing through would be reported as a failed prediction instead of an expected error.
    try {
        return RoundToCount(FromX87(value));
    } catch (const TCalcError& e) {
        throw TPredictedError{e.Text()};
    }
}

// The factors are widened before the first multiplication, so the product is not rounded to double
// on its way to the one final rounding. Reordering or narrowing them could shift a count by one.
std::uint32_t TargetCount(std::int32_t multiplier, double xtal, double ratio) {
    return Rounded(static_cast<long double>(multiplier) * static_cast<long double>(xtal) *
                   static_cast<long double>(ratio));
}

// ---------------------------------------------------------------------------------------------
// The searches, in the loop order of the rules; only the innermost loops are cut short where
// their first match follows directly.

struct TLedCoefficients {
    // Filled by position in FirstBand and SecondBand, so the order of the fields matters. The
    // 64-bit type keeps the nested products of LedLoopCount from being computed in int.
    std::int64_t A, B, C, D, E, G;
};

// Count produced by one LED timing set. It serves twice: LedSearch looks for a set whose count
// equals the target, and CheckEvents recomputes the count of a set the run has shown.
std::int64_t LedLoopCount(const TLedCoefficients& f, std::int64_t T1, std::int64_t T2,
                          std::int64_t T3, std::int64_t Z) {
    return f.A * (f.B * (f.D * T1 + f.C) + f.E + 3 * T2) + f.G + 3 * T3 + Z;
}

// Count produced by one LCD timing set. With each T at 1 and Z at 0 it is 1 * (1 * 13 + 4) + 5 + 9
// = 31, so LcdSearch finds nothing for a smaller target.
std::int64_t LcdLoopCount(std::int64_t T1, std::int64_t T2, std::int64_t T3, std::int64_t T4,
                          std::int64_t Z) {
    return T3 * (T2 * (9 * T1 + 4) + 4) + 5 + 9 * T4 + Z;
}

// Narrows to bytes without a check. The searches pass T values of at most 255 and Z of at most 8;
// T4 is 0 for LED sets, which do not use it.
TTimingSet MakeSet(std::int64_t T1, std::int64_t T2, std::int64_t T3, std::int64_t T4,
                   std::int64_t Z) {
    return {static_cast<std::uint8_t>(T1), static_cast<std::uint8_t>(T2),
            static_cast<std::uint8_t>(T3), static_cast<std::uint8_t>(T4),
            static_cast<std::uint8_t>(Z)};
}

TLedCoefficients FirstBand(const TProjectInfo& row) {
    return {row.A, row.B, row.C, row.D, row.E, row.G};
}

// The second band has only A, B and C of its own; D, E and G are the same constants for each
// project.
TLedCoefficients SecondBand(const TSecondBand& band) {
    return {band.AU, band.BU, band.CU, 3, 6, 12};
}

// Returns the first match, not just any match: T1 and T2 run downwards, so the starting T1 and the
// loop directions decide which of several valid sets comes out. Changing them would make the
// prediction differ although the count still fits.
std::optional<TTimingSet> LedSearch(std::uint32_t target, const TLedCoefficients& f) {
    int S = 1;
    for (;;) {
        const std::int64_t largest = LedLoopCount(f, S, 255, 255, 0);
        // S is raised before the test, so the search starts ten above the last value tried. Tried
        // values are 1, 11 and so on up to 241, hence T1 starts at 251 at most and larger values
        // are not used.
        S += 10;
        if (S > 250 || largest > target) {
            break;
        }
    }
    for (int T1 = S; T1 >= 1; --T1) {
        for (int T2 = 255; T2 >= 1; --T2) {
            // What 3*T3 + Z has to make up; the largest T3 comes first, then the smallest Z.
            const std::int64_t rest = target - LedLoopCount(f, T1, T2, 0, 0);
            if (rest < 3) {
                continue;
            }
            // A rest of 10 gives T3 = 3 and Z = 1, although T3 = 2 with Z = 4 would fit too. A
            // rest of 770 gives T3 = 255 and Z = 5. Above 773 even T3 = 255 leaves more than 8 for
            // Z, and the next T2 is tried.
            const std::int64_t T3 = std::min<std::int64_t>(255, rest / 3);
            const std::int64_t Z = rest - 3 * T3;
            if (Z <= 8) {
                return MakeSet(T1, T2, T3, 0, Z);
            }
        }
    }
    return std::nullopt;
}

// Unlike LedSearch, T2 and T3 run upwards here. Example for a target of 5005: the count for T1 = 1
// with the other T at 255 is already larger, so T1 starts at 11. T2 = 1 gives Q = 107, T3 = 25
// leaves 2325, which is too much, and T3 = 26 leaves 2218, so T4 = 246 and Z = 4.
std::optional<TTimingSet> LcdSearch(std::uint32_t target) {
    int S = 1;
    for (;;) {
        const std::int64_t largest = LcdLoopCount(S, 255, 255, 255, 0);
        S += 10;
        // The limit is one higher than in LedSearch, so 251 is tried as well and S can reach 261.
        // The cap after the loop brings it back to 255, the largest value a byte holds.
        if (S > 251 || largest > target) {
            break;
        }
    }
    S = std::min(S, 255);
    // 9*T4 + Z takes each value from 9 to 2303 exactly once.
    const std::int64_t rest = std::int64_t{target} - 5;
    for (int T1 = S; T1 >= 1; --T1) {
        for (std::int64_t T2 = 1; T2 <= 255; ++T2) {
            const std::int64_t Q = T2 * (9 * T1 + 4) + 4;
            // Every smaller T3 leaves more than 2303 for 9*T4 + Z.
            for (std::int64_t T3 = std::max<std::int64_t>(1, (rest - 2303) / Q); T3 <= 255; ++T3) {
                const std::int64_t tail = rest - T3 * Q;
                // A larger T3 only makes the tail smaller, so this T2 has no match left. At least
                // 9 is needed because T4 must not be 0.
                if (tail < 9) {
                    break;
                }
                if (tail <= 2303) {
                    return MakeSet(T1, T2, T3, tail / 9, tail % 9);
                }
            }
        }
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// The files as the rules write them.

constexpr std::array<const char*, 6> kIncludeFiles = {
    kIfTableFile, kLedTimingFile, kLedDelayFile, kSecondBandFile, kLcdTimingFile, kLcdDelayFile};

// These texts are used both to write the expected files and to recognise the actual ones, so a
// change of spacing affects the prediction and the format checks together.
const std::string kRetlwHead = "           retlw      0";
const std::string kEquMiddle = "          equ       .";
const std::string kNopLine = "          nop";

// The last line gets its CR LF too, as SplitLines demands. An empty list gives an empty text.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// printf's fixed notation with the C locale's point, whatever the process locale is.
std::string FormatIf(long double value) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // uselocale switches the calling thread only, and the previous locale is put back before
    // returning, so the code under test runs with the locale it had.
    const locale_t previous = uselocale(cLocale);
    // Wide enough for the values ReadField can give: at most 255 digits, a point and six decimals.
    std::array<char, 400> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%9.6Lf", value);
    uselocale(previous);
    return buffer.data();
}

// Example for the finer unit: 10.5 gives V = 1050000 = 0x100590, so the lines hold 10h, 05h and
// 90h below a heading with 10.500000. Only the low 24 bits of V are written.
std::string IfTableFile(double ifMHz, TIfUnit unit) {
    std::uint32_t V = 0;
    long double shown = 0;
    if (unit == TIfUnit::OneKiloHertz) {
        // The quotient is rounded to double once, and both the count and the number shown are
        // derived from that rounded value. Multiplying ifMHz by 1000 directly could give a
        // different last digit.
        const double hundreds = ifMHz / 100;
        V = Rounded(static_cast<long double>(hundreds) * 100000);
        shown = static_cast<long double>(hundreds) * 100;
    } else {
        V = Rounded(static_cast<long double>(ifMHz) * 100000);
        shown = ifMHz;
    }
    std::vector<std::string> lines{"; IF: " + FormatIf(shown)};
    for (int shift : {16, 8, 0}) {
        std::array<char, 8> pair{};
        std::snprintf(pair.data(), pair.size(), "%02X", (V >> shift) & 0xFFu);
        lines.push_back(kRetlwHead + pair.data() + "h");
    }
    return Lines(lines);
}

// Names are numbered from 1 in the order of the values: with the prefix "AT" the first line
// defines AT1.
std::string EquFile(const std::string& prefix, const std::vector<int>& values) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < values.size(); ++i) {
        lines.push_back(prefix + std::to_string(i + 1) + kEquMiddle + std::to_string(values[i]));
    }
    return Lines(lines);
}

// Z = 0 gives an empty text, but the file still counts as written; CheckFiles requires the LED and
// LCD delay files to exist next to their timing files.
std::string NopFile(int Z) {
    return Lines(std::vector<std::string>(static_cast<std::size_t>(Z), kNopLine));
}

// ---------------------------------------------------------------------------------------------
// The run as the rules give it.

class TPrediction {
public:
    explicit TPrediction(const TCalcRequest& request) : request_(request) {}

    TExpectedRun Run() {
        Add(Op(TWindowOp::BeginBusyCursor));
        Add(Op(TWindowOp::ClearTimingFields));
        Add(Op(TWindowOp::RefreshWindow));
        try {
            Steps();
        } catch (const TPredictedError& e) {
            // An error keeps the events and files recorded up to that point, just as the real run
            // leaves its earlier files on disk. EndBusyCursor follows in either case.
            out_.record.error = e.text;
        }
        Add(Op(TWindowOp::EndBusyCursor));
        return out_;
    }

private:
    void Add(TWindowEvent event) { out_.record.events.push_back(std::move(event)); }
    void Notice(const std::string& text) { Add({TWindowOp::ShowNotice, {}, false, text}); }
    // A result is shown and the window refreshed as a pair; CheckEvents demands that these two
    // events are adjacent.
    void Show(const TTimingSet& set, bool withT4) {
        Add({TWindowOp::ShowTimingFields, set, withT4, {}});
        Add(Op(TWindowOp::RefreshWindow));
    }
    void File(const char* name, std::string contents) {
        out_.record.files[name] = std::move(contents);
    }

    // The order of the steps is part of the prediction. When several inputs are bad, the first
    // failing step decides which notice or error appears and which files already exist.
    void Steps() {
        const TCalcRequest& r = request_;
        if (r.xtalText.empty()) {
            return Notice(kNoticeXtalEmpty);
        }
        if (r.predividerText.empty()) {
            return Notice(kNoticePredividerEmpty);
        }
        if (!PredividerPasses(r.predividerText, r.decimalSeparator)) {
            return Notice(kNoticePredividerInvalid);
        }
        // These conversions can throw, so a faulty predivider outranks a crystal value out of
        // range, and an overlong IF text does as well.
        const std::int32_t N = PredividerValue(r.predividerText);
        const double xtal = ReadField(r.xtalText);
        const double ifMHz = ReadField(r.ifText);
        if (xtal < 0.5 || xtal > 20) {
            return Notice(kNoticeXtalRange);
        }
        const double expected = ReadField(r.expectedText);
        const double observed = ReadField(r.observedText);
        // The second pair is read and divided for single-band projects too, so an overlong text or
        // an overflow in it ends those runs as well.
        const double expectedU = ReadField(r.expectedUText);
        const double observedU = ReadField(r.observedUText);
        const double ratio = Ratio(expected, observed);
        const double ratioU = Ratio(expectedU, observedU);

        const TProjectInfo* row = FindProject(r.projectIndex);
        if (row == nullptr) {
            return Notice(kNoticeSelectProject);
        }
        // Computed before the IF table is written, so an overflowing predivider leaves no file
        // behind.
        const std::int32_t K = Multiplier(*row, N);
        File(kIfTableFile, IfTableFile(ifMHz, row->ifUnit));
        // By now the IF table exists, so a run that ends with this notice leaves exactly that
        // file. The limits 0.5 and 2 themselves are accepted.
        if (ratio < 0.5 || ratio > 2) {
            return Notice(RatioNotice(r.xtalText));
        }

        if (row->family == TProjectFamily::Lcd) {
            // The target is stored even if no set is found; CheckEvents later compares shown sets
            // with it.
            out_.target = TargetCount(K, xtal, ratio);
            if (const auto set = LcdSearch(*out_.target)) {
                Show(*set, true);
                File(kLcdTimingFile, EquFile("T", {set->T1, set->T2, set->T3, set->T4}));
                File(kLcdDelayFile, NopFile(set->Z));
            } else {
                Notice(kNoticeLcdNotFound);
            }
            return;
        }

        const bool twoBand = row->secondBand.has_value();
        out_.target = TargetCount(K, xtal, ratio);
        if (const auto set = LedSearch(*out_.target, FirstBand(*row))) {
            Show(*set, false);
            File(kLedTimingFile, EquFile(twoBand ? "XT" : "T", {set->T1, set->T2, set->T3}));
            File(kLedDelayFile, NopFile(set->Z));
            Notice(twoBand ? kNoticeHfCompleted : kNoticeLedCompleted);
        } else {
            // A miss in the first band does not end the run: a two-band project still gets its
            // second band searched.
            Notice(kNoticeLedNotFound);
        }
        if (!twoBand) {
            return;
        }
        out_.targetU = TargetCount(row->secondBand->KU, xtal, ratioU);
        if (const auto set = LedSearch(*out_.targetU, SecondBand(*row->secondBand))) {
            Show(*set, false);
            // The second band has no delay file; its Z appears in the window only.
            File(kSecondBandFile, EquFile("AT", {set->T1, set->T2, set->T3}));
            Notice(kNoticeUhfCompleted);
        } else {
            Notice(kNoticeUhfNotFound);
        }
    }

    const TCalcRequest& request_;
    TExpectedRun out_;
};

// ---------------------------------------------------------------------------------------------
// Checks of a recorded run on its own.

class TViolations {
public:
    void Add(std::string text) { list_.push_back(std::move(text)); }
    // `message` is a text, or for texts that cost something to build, a function giving it.
    template <typename Message> void Check(bool ok, Message&& message) {
        if (ok) {
            return;
        }
        if constexpr (std::is_invocable_v<Message>) {
            Add(message());
        } else {
            Add(std::string(message));
        }
    }
    // Empties the collector by moving the list out, so it is called once, at the end.
    std::vector<std::string> Take() { return std::move(list_); }

private:
    std::vector<std::string> list_;
};

const char* OpName(TWindowOp op) {
    switch (op) {
    case TWindowOp::BeginBusyCursor:
        return "BeginBusyCursor";
    case TWindowOp::EndBusyCursor:
        return "EndBusyCursor";
    case TWindowOp::ClearTimingFields:
        return "ClearTimingFields";
    case TWindowOp::ShowTimingFields:
        return "ShowTimingFields";
    case TWindowOp::RefreshWindow:
        return "RefreshWindow";
    case TWindowOp::ShowNotice:
        return "ShowNotice";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new operation is not handled.
    return "?";
}

bool IsAllowedNotice(const std::string& text, const TCalcRequest& request) {
    // Holds addresses instead of copies, so the texts are read when they are compared. The ratio
    // notice is missing here because its text depends on the request and is built for each call.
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

// Tests the events without relying on the prediction, except for the target counts. If the
// prediction failed, the form and order of the events are still checked.
void CheckEvents(const TCalcRequest& request, const TRunRecord& run,
                 const std::optional<TExpectedRun>& expected, TViolations& v) {
    const std::vector<TWindowEvent>& ev = run.events;
    const auto count = [&](TWindowOp op) {
        return std::count_if(ev.begin(), ev.end(),
                             [op](const TWindowEvent& e) { return e.op == op; });
    };
    // The size test comes first and guards the indexing. Four is the minimum because EndBusyCursor
    // must follow the three opening events.
    v.Check(ev.size() >= 4 && ev[0].op == TWindowOp::BeginBusyCursor &&
                ev[1].op == TWindowOp::ClearTimingFields && ev[2].op == TWindowOp::RefreshWindow,
            "the run does not start with BeginBusyCursor, ClearTimingFields, RefreshWindow");
    v.Check(!ev.empty() && ev.back().op == TWindowOp::EndBusyCursor,
            "the busy cursor is not restored last");
    v.Check(count(TWindowOp::BeginBusyCursor) == 1 && count(TWindowOp::EndBusyCursor) == 1,
            "BeginBusyCursor and EndBusyCursor are not called exactly once each");
    v.Check(count(TWindowOp::ClearTimingFields) == 1, "ClearTimingFields is not called once");

    const TProjectInfo* row = FindProject(request.projectIndex);
    const bool lcd = row != nullptr && row->family == TProjectFamily::Lcd;
    const bool twoBand = row != nullptr && row->IsTwoBand();
    const auto notices = count(TWindowOp::ShowNotice);
    const auto shows = count(TWindowOp::ShowTimingFields);
    // A two-band project reports once for each band; other runs end with a single notice, or with
    // none when an error stops them.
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
        // Both bands show their results in the same way, so only the completion notice tells them
        // apart. Without a following notice the result is judged as one of the first band.
        const bool second = twoBand && next != ev.end() && next->text == kNoticeUhfCompleted;
        const std::optional<std::uint32_t> target = second ? expected->targetU : expected->target;
        if (!target) {
            v.Add("a result shown where the run has no target");
            continue;
        }
        // Recomputing the count accepts any set that hits the target; whether it is the set the
        // search order prefers is left to the text comparison in CheckRunRecord.
        const std::int64_t count =
            lcd ? LcdLoopCount(s.T1, s.T2, s.T3, s.T4, s.Z)
                : LedLoopCount(second ? SecondBand(*row->secondBand) : FirstBand(*row), s.T1, s.T2,
                               s.T3, s.Z);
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
        // A CR as the very last byte also fails, since the compared part is then shorter than two
        // characters. An empty text has no lines and passes, as a delay file for Z = 0 needs.
        if (end == std::string::npos || text.compare(end, 2, "\r\n") != 0) {
            return false;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return true;
}

bool IsDecimalConstant(const std::string& text) {
    // Refusing a leading zero also refuses "0" itself, which leaves 1 to 255, the range of a T
    // value. The length limit keeps stoi from overflowing.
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
    // Padding is allowed only up to the width of nine: " 5.500000" passes, while a longer number
    // must start with its first digit.
    if (text.size() < 9 || digits == std::string::npos || (text.size() > 9 && digits > 0)) {
        return false;
    }
    const std::string number = text.substr(digits);
    const std::size_t point = number.find('.');
    return point != std::string::npos && point > 0 && number.size() - point == 7 &&
           std::all_of(number.begin(), number.begin() + static_cast<std::ptrdiff_t>(point),
                       IsDigit) &&
           std::all_of(number.begin() + static_cast<std::ptrdiff_t>(point) + 1, number.end(),
                       IsDigit) &&
           (point == 1 || number[0] != '0');
}

bool IsEquFile(const std::vector<std::string>& lines, const std::string& prefix,
               std::size_t count) {
    if (lines.size() != count) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::string head = prefix + std::to_string(i + 1) + kEquMiddle;
        // The comparison must come before substr: a line shorter than the head compares unequal,
        // so substr is never called with a position past the end.
        if (lines[i].compare(0, head.size(), head) != 0 ||
            !IsDecimalConstant(lines[i].substr(head.size()))) {
            return false;
        }
    }
    return true;
}

bool IsNopFile(const std::vector<std::string>& lines) {
    // Eight lines is the upper limit because Z is at most 8; no lines at all means Z = 0.
    return lines.size() <= 8 &&
           std::all_of(lines.begin(), lines.end(), [](const auto& l) { return l == kNopLine; });
}

bool IsIfTableFile(const std::vector<std::string>& lines) {
    if (lines.size() != 4 || lines[0].compare(0, 6, "; IF: ") != 0 ||
        !IsIfNumber(lines[0].substr(6))) {
        return false;
    }
    return std::all_of(lines.begin() + 1, lines.end(), [](const std::string& l) {
        // Two hex digits and the final h make up the three extra characters. The length is tested
        // first, so the later positions exist.
        return l.size() == kRetlwHead.size() + 3 &&
               l.compare(0, kRetlwHead.size(), kRetlwHead) == 0 &&
               IsUpperHexPair(l.substr(kRetlwHead.size(), 2)) && l.back() == 'h';
    });
}

// Judges each file by its name, its format and the kind of project, independently of the predicted
// contents. Values that are well formed but wrong are caught by the comparison in CheckRunRecord.
void CheckFiles(const TCalcRequest& request, const TRunRecord& run, TViolations& v) {
    const TProjectInfo* row = FindProject(request.projectIndex);
    const bool lcd = row != nullptr && row->family == TProjectFamily::Lcd;
    const bool twoBand = row != nullptr && row->IsTwoBand();
    for (const auto& file : run.files) {
        const std::string& name = file.first;
        const std::string& text = file.second;
        std::vector<std::string> lines;
        if (!SplitLines(text, lines)) {
            v.Add(name + ": a line not ended by CR LF");
            continue;
        }
        bool ok = false;
        // No file may appear without a valid project, because the run looks up the project before
        // it writes the first one. The branches narrow this further by family and band.
        bool allowed = row != nullptr;
        if (name == kIfTableFile) {
            ok = IsIfTableFile(lines);
        } else if (name == kLedTimingFile) {
            ok = IsEquFile(lines, twoBand ? "XT" : "T", 3);
            allowed = allowed && !lcd;
        } else if (name == kLedDelayFile) {
            ok = IsNopFile(lines);
            allowed = allowed && !lcd;
        } else if (name == kSecondBandFile) {
            ok = IsEquFile(lines, "AT", 3);
            allowed = twoBand;
        } else if (name == kLcdTimingFile) {
            ok = IsEquFile(lines, "T", 4);
            allowed = lcd;
        } else if (name == kLcdDelayFile) {
            ok = IsNopFile(lines);
            allowed = lcd;
        } else {
            v.Add("a file that is no include file: " + QuoteBytes(name));
            continue;
        }
        v.Check(allowed, [&] {
            return name + " written for project " + std::to_string(request.projectIndex);
        });
        v.Check(ok, [&] { return name + " is not in its format: " + QuoteBytes(text); });
    }
    const auto has = [&](const char* name) { return run.files.count(name) != 0; };
    // The timing and delay files of a result belong together, and both are written after the IF
    // table. An empty set of files is fine, since many runs end before writing.
    v.Check(has(kLedTimingFile) == has(kLedDelayFile), "only one of the LED timing files written");
    v.Check(has(kLcdTimingFile) == has(kLcdDelayFile), "only one of the LCD timing files written");
    v.Check(run.files.empty() || has(kIfTableFile), "timing files written without the IF table");
}

// ---------------------------------------------------------------------------------------------
// The include files of the working directory, which a run given a directory must not touch.

struct TFileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;

    friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

std::array<TFileStamp, kIncludeFiles.size()> WorkingDirectoryStamps() {
    std::array<TFileStamp, kIncludeFiles.size()> stamps{};
    for (std::size_t i = 0; i < kIncludeFiles.size(); ++i) {
        struct stat st {};
        // The names are relative, so they resolve against the current directory. lstat stamps a
        // symbolic link itself instead of its target, and a file that cannot be examined keeps the
        // empty stamp of an absent one.
        if (::lstat(kIncludeFiles[i], &st) == 0) {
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

std::string Contents(const fs::path& path) {
    // Binary mode keeps CR LF as stored, which the line end check depends on. A file that cannot
    // be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TExpectedRun PredictRun(const TCalcRequest& request) {
    return TPrediction(request).Run();
}

std::vector<std::string> CheckRunRecord(const TCalcRequest& request, const TRunRecord& actual) {
    TViolations v;
    std::optional<TExpectedRun> expected;
    try {
        expected = PredictRun(request);
    } catch (const std::exception& e) {
        v.Add(std::string("the prediction failed: ") + e.what());
    }
    CheckEvents(request, actual, expected, v);
    CheckFiles(request, actual, v);
    if (expected) {
        const std::string want = DescribeRecord(expected->record);
        const std::string got = DescribeRecord(actual);
        // Comparing the descriptions covers the order of events, shown values, notices, the error
        // and file contents in one step, and the same texts serve as the report.
        v.Check(want == got, [&] {
            return "the run differs from the rules.\n--- expected\n" + want + "--- actual\n" + got;
        });
    }
    return v.Take();
}

TRunCheck CheckCalculationRun(const TCalcRequest& request, const fs::path& dir) {
    TRunCheck check;
    TViolations v;
    // Taken before the run and compared after it, so files that already lie in the working
    // directory do no harm as long as they stay unchanged.
    const auto stamps = WorkingDirectoryStamps();
    TRecordingWindow window;
    try {
        RunCalculation(request, window, dir);
    } catch (const TCalcError& e) {
        // Stored as a result, not as a violation: some requests are expected to end in an error,
        // and CheckRunRecord decides whether this one is right.
        check.record.error = e.Text();
    } catch (const std::exception& e) {
        v.Add(std::string("an exception other than TCalcError escaped: ") + typeid(e).name() +
              ": " + QuoteBytes(e.what()));
    } catch (...) {
        v.Add("an exception of unknown type escaped");
    }
    // Moved after the handlers, so the events up to an exception are kept.
    check.record.events = std::move(window.events);
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // is_regular_file follows links, so a link to a plain file needs the second test.
        // Subdirectories are reported but not entered.
        if (!entry.is_regular_file() || entry.is_symlink()) {
            v.Add("the output directory holds " + QuoteBytes(name) + ", which is no plain file");
            continue;
        }
        check.record.files[name] = Contents(entry.path());
    }
    v.Check(WorkingDirectoryStamps() == stamps,
            "an include file of the working directory was changed");
    check.violations = v.Take();
    // Violations seen during the run itself come first, followed by those found in the record.
    for (std::string& text : CheckRunRecord(request, check.record)) {
        check.violations.push_back(std::move(text));
    }
    return check;
}

// Quotes and backslashes are escaped along with unprintable bytes, so different inputs always give
// different texts. CheckRunRecord needs this, as it compares quoted texts instead of raw ones. The
// bytes C3 A4 become \303\244.
std::string QuoteBytes(std::string_view bytes) {
    std::string text = "\"";
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\r') {
            text += "\\r";
        } else if (u >= 0x20 && u < 0x7F) {
            text += c;
        } else {
            // Three octal digits always, so that no following digit joins the escape.
            std::array<char, 8> escape{};
            std::snprintf(escape.data(), escape.size(), "\\%03o", u);
            text += escape.data();
        }
    }
    return text + "\"";
}

// Gives the whole request in readable form. The text fields are quoted so that blanks, control
// characters and NUL bytes in them stay visible.
std::string DescribeRequest(const TCalcRequest& r) {
    std::ostringstream out;
    out << "xtalText = " << QuoteBytes(r.xtalText) << "\n"
        << "ifText = " << QuoteBytes(r.ifText) << "\n"
        << "predividerText = " << QuoteBytes(r.predividerText) << "\n"
        << "expectedText = " << QuoteBytes(r.expectedText) << "\n"
        << "observedText = " << QuoteBytes(r.observedText) << "\n"
        << "expectedUText = " << QuoteBytes(r.expectedUText) << "\n"
        << "observedUText = " << QuoteBytes(r.observedUText) << "\n"
        << "projectIndex = " << r.projectIndex << "\n"
        << "decimalSeparator = '" << r.decimalSeparator << "'\n";
    return out.str();
}

// Each entry ends with a line feed, so CheckRunRecord can put its next heading straight after this
// text.
std::string DescribeRecord(const TRunRecord& record) {
    std::ostringstream out;
    for (const TWindowEvent& e : record.events) {
        out << OpName(e.op);
        if (e.op == TWindowOp::ShowTimingFields) {
            // The values are bytes, which a stream would print as characters; the conversion to
            // int makes it print numbers.
            out << " T1=" << int{e.set.T1} << " T2=" << int{e.set.T2} << " T3=" << int{e.set.T3};
            // T4 is left out for LED results, so a value there does not count as a difference
            // between two records.
            if (e.withT4) {
                out << " T4=" << int{e.set.T4};
            }
            out << " Z=" << int{e.set.Z};
        } else if (e.op == TWindowOp::ShowNotice) {
            out << " " << QuoteBytes(e.text);
        }
        out << "\n";
    }
    if (record.error) {
        out << "error " << QuoteBytes(*record.error) << "\n";
    }
    for (const auto& [name, text] : record.files) {
        out << "file " << name << " " << QuoteBytes(text) << "\n";
    }
    return out.str();
}

} // namespace cadrimo::fuzzing
