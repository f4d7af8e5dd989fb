// The closed-form searches, and the reference's quick ones, against the literal enumeration of
// their loops: same start, same first match (or none) for every target tried.

#include "reference/literal_search.h"
#include "reference/quick_search.h"

#include "calc/project_table.h"
#include "calc/timing_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace cadrimo {

// Shows results in failure messages.
inline void PrintTo(const TTimingSet& s, std::ostream* os) {
    *os << "{T1 " << int{s.T1} << ", T2 " << int{s.T2} << ", T3 " << int{s.T3} << ", T4 "
        << int{s.T4} << ", Z " << int{s.Z} << "}";
}

namespace literal = reference::literal;

namespace {

constexpr std::uint32_t kMaxTarget = std::numeric_limits<std::uint32_t>::max();
// The threads the build gives each multi-threaded test (ctest reserves as many cores for it).
constexpr unsigned kThreads = CADRIMO_TEST_THREADS;

std::string Describe(const std::optional<TTimingSet>& set) {
    if (!set) {
        return "not found";
    }
    std::ostringstream out;
    PrintTo(*set, &out);
    return out.str();
}

std::uint32_t EnvNumber(const char* name, std::uint32_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
}

// Random targets per formula, scaled by CADRIMO_ORACLE_SAMPLES.
std::uint32_t SampleCount() {
    return EnvNumber("CADRIMO_ORACLE_SAMPLES", 2000);
}

// CADRIMO_ORACLE_SEED repeats a run with other random targets.
std::uint32_t Seed() {
    return EnvNumber("CADRIMO_ORACLE_SEED", 20261221);
}

enum class TBand { First, Second, Lcd };

struct TFormulaCase {
    const char* name;
    TBand band;
    int row;
};

std::ostream& operator<<(std::ostream& os, const TFormulaCase& c) {
    return os << c.name;
}

// One search, fast and literal, with the counts its loop can reach.
class TSearchUnderTest {
public:
    explicit TSearchUnderTest(const TFormulaCase& c) : c_(c), row_(*FindProject(c.row)) {
        if (c.band == TBand::First) {
            coefficients_ = literal::FirstBandCoefficients(row_);
        } else if (c.band == TBand::Second) {
            coefficients_ = literal::SecondBandCoefficients(*row_.secondBand);
        }
    }

    bool IsLcd() const { return c_.band == TBand::Lcd; }

    std::optional<TTimingSet> Fast(std::uint32_t target) const {
        switch (c_.band) {
        case TBand::First:
            return SearchLedTiming(target, row_);
        case TBand::Second:
            return SearchSecondBandTiming(target, row_);
        case TBand::Lcd:
            break;
        }
        return SearchLcdTiming(target);
    }

    // The reference's own search, which predicts the runs the fuzzer checks.
    std::optional<TTimingSet> Quick(std::uint32_t target) const {
        return IsLcd() ? reference::QuickLcdSearch(target)
                       : reference::QuickLedSearch(target, coefficients_);
    }

    int FastStart(std::uint32_t target) const {
        switch (c_.band) {
        case TBand::First:
            return LedStartT1(FirstBandFormula(row_), target);
        case TBand::Second:
            return LedStartT1(SecondBandFormula(*row_.secondBand), target);
        case TBand::Lcd:
            break;
        }
        return LcdStartT1(target);
    }

    int LiteralStart(std::uint32_t target) const {
        return IsLcd() ? literal::LcdStart(target) : literal::LedStart(coefficients_, target);
    }

    // The LED searches always run to the end; the limit applies to LCD only.
    literal::TLiteralResult Literal(std::uint32_t target,
                                    std::uint64_t lcdLimit = literal::kNoLimit) const {
        switch (c_.band) {
        case TBand::First:
            return literal::SearchFirstBand(target, row_);
        case TBand::Second:
            return literal::SearchSecondBand(target, *row_.secondBand);
        case TBand::Lcd:
            break;
        }
        return literal::SearchLcd(target, lcdLimit);
    }

    std::uint32_t Count(const TTimingSet& s) const {
        return IsLcd() ? literal::LcdCandidate(s.T1, s.T2, s.T3, s.T4, s.Z)
                       : literal::LedCandidate(coefficients_, s.T1, s.T2, s.T3, s.Z);
    }

    // The T1 values the coarse scan tries: 1, 11, ... 241 (LED) or 251 (LCD).
    std::vector<int> ScannedT1() const {
        std::vector<int> values;
        for (int T1 = 1; T1 <= (IsLcd() ? 251 : 241); T1 += 10) {
            values.push_back(T1);
        }
        return values;
    }

    // The largest count of one T1, which the coarse scan compares with the target.
    std::uint32_t CoarseCount(int T1) const {
        return Count(TTimingSet{Byte(T1), 255, 255, 255, 0});
    }

    // The only candidates with the smallest and the largest count.
    TTimingSet Smallest() const { return TTimingSet{1, 1, 1, Byte(IsLcd() ? 1 : 0), 0}; }
    TTimingSet Largest() const {
        return IsLcd() ? TTimingSet{255, 255, 255, 255, 8} : TTimingSet{251, 255, 255, 0, 8};
    }

    // Every value within its loop's range, and the count equal to the target.
    bool IsValid(const TTimingSet& s, std::uint32_t target) const {
        const auto inLoop = [](int v) { return v >= 1 && v <= 255; };
        const bool t4 = IsLcd() ? inLoop(s.T4) : s.T4 == 0;
        return inLoop(s.T1) && inLoop(s.T2) && inLoop(s.T3) && t4 && s.Z <= 8 && Count(s) == target;
    }

private:
    static std::uint8_t Byte(int v) { return static_cast<std::uint8_t>(v); }

    TFormulaCase c_;
    const TProjectInfo& row_;
    TLedFormula coefficients_{};
};

struct TOutcome {
    std::uint32_t target = 0;
    std::optional<TTimingSet> fast;
    std::optional<TTimingSet> quick;
    int fastStart = 0;
    literal::TLiteralResult literal;
};

// Runs both searches for every target, the targets shared out over the test's threads: the
// literal searches take up to seconds each.
std::vector<TOutcome> RunBoth(const TSearchUnderTest& search,
                              const std::vector<std::uint32_t>& targets, std::uint64_t lcdLimit) {
    std::vector<TOutcome> outcomes(targets.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < targets.size(); i = next++) {
            TOutcome& o = outcomes[i];
            o.target = targets[i];
            o.fast = search.Fast(o.target);
            o.quick = search.Quick(o.target);
            o.fastStart = search.FastStart(o.target);
            o.literal = search.Literal(o.target, lcdLimit);
        }
    };
    const std::size_t threads =
        std::clamp<std::size_t>(kThreads, 1, std::max<std::size_t>(targets.size(), 1));
    {
        std::vector<std::jthread> pool;
        for (std::size_t k = 1; k < threads; ++k) {
            pool.emplace_back(work);
        }
        work();
    }
    return outcomes;
}

std::string Disagreement(const TSearchUnderTest& search, const TOutcome& o) {
    std::ostringstream why;
    if (o.fast != o.literal.set) {
        why << "fast " << Describe(o.fast) << ", literal " << Describe(o.literal.set);
    } else if (o.quick != o.literal.set) {
        why << "reference quick " << Describe(o.quick) << ", literal " << Describe(o.literal.set);
    } else if (o.fastStart != o.literal.start) {
        why << "start T1 fast " << o.fastStart << ", literal " << o.literal.start;
    } else if (o.fast && !search.IsValid(*o.fast, o.target)) {
        why << "result " << Describe(o.fast) << " out of range or of another count";
    }
    return why.str();
}

// Expects both searches to agree on every target whose literal search finishes within the limit;
// gives the number of targets compared.
int ExpectAgreement(const TFormulaCase& c, const std::vector<std::uint32_t>& targets,
                    std::uint64_t lcdLimit = literal::kNoLimit) {
    const TSearchUnderTest search(c);
    int compared = 0;
    int failures = 0;
    for (const TOutcome& o : RunBoth(search, targets, lcdLimit)) {
        if (!o.literal.finished) {
            continue;
        }
        ++compared;
        const std::string why = Disagreement(search, o);
        if (!why.empty() && ++failures <= 10) {
            ADD_FAILURE() << c.name << ", target " << o.target << ": " << why;
        }
    }
    EXPECT_EQ(failures, 0) << "of " << compared << " targets";
    return compared;
}

constexpr TFormulaCase kFormulas[] = {
    {"AllLed", TBand::First, 0},        {"VhfUhf256", TBand::First, 1},
    {"VhfUhf64", TBand::First, 2},      {"VhfUhf128", TBand::First, 3},
    {"EightDigitLed", TBand::First, 4}, {"TwoDotLed", TBand::First, 5},
    {"Atv128", TBand::First, 6},        {"Atv256", TBand::First, 7},
    {"LedN", TBand::First, 8},          {"VhfUhf256Uhf", TBand::Second, 1},
    {"VhfUhf64Uhf", TBand::Second, 2},  {"VhfUhf128Uhf", TBand::Second, 3},
    {"AllLcd", TBand::Lcd, kAllLcd},
};

class SearchEquivalence : public ::testing::TestWithParam<TFormulaCase> {};

TEST_P(SearchEquivalence, AroundEveryCoarseBoundary) {
    const TSearchUnderTest search(GetParam());
    // Near an LCD boundary the literal search sweeps ten to twenty whole T1 before its match,
    // so there only the offsets that decide the scan are tried.
    const int reach = search.IsLcd() ? 1 : 2;
    std::vector<std::uint32_t> targets;
    for (int T1 : search.ScannedT1()) {
        for (int d = -reach; d <= reach; ++d) {
            targets.push_back(static_cast<std::uint32_t>(std::int64_t{search.CoarseCount(T1)} + d));
        }
    }
    ExpectAgreement(GetParam(), targets);
}

TEST_P(SearchEquivalence, AtAndBeyondTheEndsOfTheRange) {
    const TSearchUnderTest search(GetParam());
    const std::uint32_t smallest = search.Count(search.Smallest());
    const std::uint32_t largest = search.Count(search.Largest());

    EXPECT_EQ(search.Fast(smallest), search.Smallest());
    EXPECT_EQ(search.Fast(largest), search.Largest());
    for (std::uint32_t target : {0u, 1u, smallest - 1, largest + 1, kMaxTarget}) {
        EXPECT_EQ(search.Fast(target), std::nullopt) << "target " << target;
        EXPECT_EQ(search.Quick(target), std::nullopt) << "target " << target;
    }

    std::vector<std::uint32_t> targets{0,           1,      smallest - 1, smallest, smallest + 1,
                                       largest - 1, largest};
    if (!search.IsLcd()) {
        // Above the largest count the literal LED search runs all 251 T1 to the end. The LCD
        // one takes much longer and has a test of its own.
        targets.push_back(largest + 1);
        targets.push_back(kMaxTarget);
    }
    ExpectAgreement(GetParam(), targets);
}

std::mt19937 SeededRandom(const TFormulaCase& c) {
    const std::uint32_t seed = Seed();
    std::cout << "[ seed     ] CADRIMO_ORACLE_SEED=" << seed << " (" << c.name << ")\n";
    std::seed_seq seq{seed, static_cast<std::uint32_t>(c.row), static_cast<std::uint32_t>(c.band)};
    return std::mt19937(seq);
}

// Mostly targets whose literal search ends soon: for LED every count up to the largest, for LCD
// counts up to 1.2 million, where a match comes within the first T1 or two. A few LED targets
// lie above the largest count, where the literal search runs through all 251 T1.
TEST_P(SearchEquivalence, RandomTargets) {
    const TFormulaCase& c = GetParam();
    const TSearchUnderTest search(c);
    std::mt19937 rng = SeededRandom(c);
    const std::uint32_t largest = search.Count(search.Largest());
    std::uniform_int_distribution<std::uint32_t> nearTargets(0,
                                                             search.IsLcd() ? 1'200'000 : largest);
    std::vector<std::uint32_t> targets;
    for (std::uint32_t i = 0; i < SampleCount(); ++i) {
        targets.push_back(nearTargets(rng));
    }
    if (!search.IsLcd()) {
        std::uniform_int_distribution<std::uint32_t> above(largest + 1, kMaxTarget);
        for (int i = 0; i < 4; ++i) {
            targets.push_back(above(rng));
        }
    }
    ExpectAgreement(c, targets);
}

// Many larger LCD targets have no solution, and the literal search then sweeps every T1 from the
// start (seconds per target); only targets it settles within three T1 are compared.
TEST(LcdSearchEquivalence, RandomLargerTargets) {
    const TFormulaCase c{"AllLcd", TBand::Lcd, kAllLcd};
    const TSearchUnderTest search(c);
    std::mt19937 rng = SeededRandom(c);
    std::uniform_int_distribution<std::uint32_t> larger(1'200'001, search.Count(search.Largest()));
    constexpr std::size_t kTargets = 24;
    std::vector<std::uint32_t> targets;
    targets.reserve(kTargets);
    for (std::size_t i = 0; i < kTargets; ++i) {
        targets.push_back(larger(rng));
    }
    const int compared = ExpectAgreement(c, targets, literal::LcdCandidatesFrom(3));
    std::cout << "[ compared ] " << compared << " of " << targets.size() << " targets\n";
    EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(AllFormulas, SearchEquivalence, ::testing::ValuesIn(kFormulas),
                         [](const auto& info) { return std::string(info.param.name); });

// Beyond the largest LCD count the literal search tries every candidate of T1 = 255 down to 1
// (about 3.8e10, seconds even when shared out over the test's threads) before it gives up.
TEST(LcdSearchEquivalence, AboveTheLargestCountAfterTheFullEnumeration) {
    const TSearchUnderTest search({"AllLcd", TBand::Lcd, kAllLcd});
    const std::uint32_t target = search.Count(search.Largest()) + 1;
    const literal::TLiteralResult literal = literal::SearchLcd(target, literal::kNoLimit, kThreads);
    EXPECT_EQ(literal.start, 255);
    EXPECT_EQ(literal.visited, literal::LcdCandidatesFrom(255));
    EXPECT_EQ(literal.set, std::nullopt);
    EXPECT_EQ(search.FastStart(target), literal.start);
    EXPECT_EQ(search.Fast(target), literal.set);
    EXPECT_EQ(search.Quick(target), literal.set);
}

// The literal LCD search shared out over threads is the same search: same first match, start,
// candidates visited, and the same stop at a limit.
TEST(LcdSearchEquivalence, ThreadsGiveTheSameResult) {
    const struct {
        std::uint32_t target;
        std::uint64_t limit;
    } cases[] = {
        {250000, literal::kNoLimit},         // match in the first slice
        {848645, literal::kNoLimit},         // starts at 21: the match lies some slices down
        {1199999, literal::kNoLimit},        //
        {30, literal::LcdCandidatesFrom(2)}, // below the smallest count: stops at the limit
    };
    for (const auto& c : cases) {
        const literal::TLiteralResult one = literal::SearchLcd(c.target, c.limit, 1);
        const literal::TLiteralResult many = literal::SearchLcd(c.target, c.limit, kThreads);
        EXPECT_EQ(many.set, one.set) << c.target;
        EXPECT_EQ(many.start, one.start) << c.target;
        EXPECT_EQ(many.visited, one.visited) << c.target;
        EXPECT_EQ(many.finished, one.finished) << c.target;
    }
}

struct TStartCase {
    const char* name;
    TFormulaCase formula;
    std::uint32_t target;
    int start;
};

std::ostream& operator<<(std::ostream& os, const TStartCase& c) {
    return os << c.name << " " << c.target;
}

class CoarseScan : public ::testing::TestWithParam<TStartCase> {};

// A T1 whose largest count equals the target does not stop the scan; only a greater one does.
// The LCD scan passes 251 only to stop at 255.
TEST_P(CoarseScan, StopsOnlyAtAStrictlyGreaterCount) {
    const TStartCase& c = GetParam();
    const TSearchUnderTest search(c.formula);
    EXPECT_EQ(search.FastStart(c.target), c.start);
    EXPECT_EQ(search.LiteralStart(c.target), c.start);
}

constexpr TFormulaCase kAllLedCase{"AllLed", TBand::First, kAllLed};
constexpr TFormulaCase kAllLcdCase{"AllLcd", TBand::Lcd, kAllLcd};

// 252417 is the largest All LED count of T1 = 151, 365817 that of T1 = 241; 848645 is the
// largest LCD count of T1 = 1, 141302645 that of T1 = 241.
INSTANTIATE_TEST_SUITE_P(Boundaries, CoarseScan,
                         ::testing::Values(TStartCase{"LedBelow", kAllLedCase, 252416, 161},
                                           TStartCase{"LedEqual", kAllLedCase, 252417, 171},
                                           TStartCase{"LedAbove", kAllLedCase, 252418, 171},
                                           TStartCase{"LedLastEqual", kAllLedCase, 365817, 251},
                                           TStartCase{"LedHighest", kAllLedCase, kMaxTarget, 251},
                                           TStartCase{"LcdBelow", kAllLcdCase, 848644, 11},
                                           TStartCase{"LcdEqual", kAllLcdCase, 848645, 21},
                                           TStartCase{"LcdBelowLast", kAllLcdCase, 141302644, 251},
                                           TStartCase{"LcdEqualLast", kAllLcdCase, 141302645, 255},
                                           TStartCase{"LcdHighest", kAllLcdCase, kMaxTarget, 255}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TWorkedCase {
    const char* name;
    TFormulaCase formula;
    std::uint32_t target;
    std::optional<TTimingSet> expected;
};

std::ostream& operator<<(std::ostream& os, const TWorkedCase& c) {
    return os << c.name << " " << c.target;
}

class WorkedResult : public ::testing::TestWithParam<TWorkedCase> {};

// Targets of a 10 MHz crystal with a correction ratio of 1.
TEST_P(WorkedResult, BothSearchesFindIt) {
    const TWorkedCase& c = GetParam();
    const TSearchUnderTest search(c.formula);
    EXPECT_EQ(search.Fast(c.target), c.expected);
    EXPECT_EQ(search.Quick(c.target), c.expected);
    EXPECT_EQ(search.Literal(c.target).set, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    TenMegahertz, WorkedResult,
    ::testing::Values(
        TWorkedCase{"AllLed", kAllLedCase, 250000, TTimingSet{161, 175, 49, 0, 1}},
        TWorkedCase{
            "TwoDotLed", {"TwoDotLed", TBand::First, 5}, 250000, TTimingSet{161, 161, 49, 0, 1}},
        TWorkedCase{"VhfUhf256Uhf",
                    {"VhfUhf256Uhf", TBand::Second, 1},
                    640000,
                    TTimingSet{221, 144, 89, 0, 1}},
        TWorkedCase{"VhfUhf64Uhf",
                    {"VhfUhf64Uhf", TBand::Second, 2},
                    160000,
                    TTimingSet{31, 141, 49, 0, 1}},
        TWorkedCase{"VhfUhf128Uhf",
                    {"VhfUhf128Uhf", TBand::Second, 3},
                    320000,
                    TTimingSet{91, 165, 102, 0, 2}},
        TWorkedCase{"Atv128", {"Atv128", TBand::First, 6}, 320000, TTimingSet{221, 144, 42, 0, 2}},
        TWorkedCase{"EightDigitLed", {"EightDigitLed", TBand::First, 4}, 2500000, std::nullopt},
        TWorkedCase{"Atv256", {"Atv256", TBand::First, 7}, 640000, std::nullopt},
        TWorkedCase{"AllLcd", kAllLcdCase, 250000, TTimingSet{11, 10, 240, 203, 8}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorkedResultDetail, AllLedStartsAt161AndPrefersTheLargerT2) {
    const TProjectInfo& row = *FindProject(kAllLed);
    EXPECT_EQ(LedStartT1(FirstBandFormula(row), 250000), 161);
    EXPECT_EQ(literal::LedStart(literal::FirstBandCoefficients(row), 250000), 161);
    // T2 = 174 with T3 = 109 reaches the same count; the larger T2 comes first.
    EXPECT_EQ(literal::LedCandidate(literal::FirstBandCoefficients(row), 161, 174, 109, 1),
              250000u);
    const std::optional<TTimingSet> found = SearchLedTiming(250000, row);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->T2, 175);
}

TEST(WorkedResultDetail, AllLcdStartsAt11) {
    EXPECT_EQ(LcdStartT1(250000), 11);
    EXPECT_EQ(literal::LcdStart(250000), 11);
}

// Rows without the loop a search is for answer "not found" rather than dividing by their zeros.
TEST(SearchOnTheWrongRow, FindsNothing) {
    for (const std::uint32_t target : {0u, 250000u, 4294967295u}) {
        EXPECT_EQ(SearchLedTiming(target, *FindProject(kAllLcd)), std::nullopt) << target;
        EXPECT_EQ(SearchLedTiming(target, *FindProject(kLcdN)), std::nullopt) << target;
        EXPECT_EQ(SearchSecondBandTiming(target, *FindProject(kAllLed)), std::nullopt) << target;
    }
}

} // namespace
} // namespace cadrimo
