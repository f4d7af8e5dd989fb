// Worst cases of the timing searches, closed form against the literal enumeration of their loops.
//
// For every distinct formula the literal search is at its slowest when no solution exists and
// the coarse scan leaves the largest start: a target above the largest count (T1 = 251 for LED,
// 255 for LCD). The closed-form search has its own slowest target, found here by timing a sweep
// of targets before the benchmarks run. After the run a table gives literal/fast.

#include "literal_search.h"

#include "calc/project_table.h"
#include "calc/timing_search.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace cadrimo;

using TFastSearch = std::function<std::optional<TTimingSet>(std::uint32_t)>;
using TLiteralSearch = std::function<literal::TLiteralResult(std::uint32_t)>;

struct TFormula {
    std::string name;
    TFastSearch fast;
    TLiteralSearch literal;
    std::uint32_t smallest;     // smallest count the loop reaches
    std::uint32_t largest;      // largest count the search can reach
    std::vector<int> scannedT1; // T1 the coarse scan tries
    std::function<std::uint32_t(int)> coarseCount;
};

std::vector<int> ScannedT1(int last) {
    std::vector<int> values;
    for (int T1 = 1; T1 <= last; T1 += 10) {
        values.push_back(T1);
    }
    return values;
}

TFormula LedFormula(std::string name, const TLedFormula& f, TFastSearch fast) {
    return TFormula{std::move(name),
                    std::move(fast),
                    [f](std::uint32_t t) { return literal::SearchLed(t, f); },
                    literal::LedCandidate(f, 1, 1, 1, 0),
                    literal::LedCandidate(f, 251, 255, 255, 8),
                    ScannedT1(241),
                    [f](int T1) { return literal::LedCandidate(f, T1, 255, 255, 0); }};
}

// One formula per distinct set of coefficients: rows 0 to 3 and 6 to 8 share those of All LED.
std::vector<TFormula> Formulas() {
    std::vector<TFormula> formulas;
    for (int index : {kAllLed, 5, 4}) {
        const TProjectInfo& row = *FindProject(index);
        std::string name(row.shortName);
        std::erase(name, ' ');
        formulas.push_back(LedFormula(name, literal::FirstBandCoefficients(row),
                                      [&row](std::uint32_t t) { return SearchLedTiming(t, row); }));
    }
    const TProjectInfo& twoBand = *FindProject(1);
    formulas.push_back(
        LedFormula("SecondBand", literal::SecondBandCoefficients(*twoBand.secondBand),
                   [&twoBand](std::uint32_t t) { return SearchSecondBandTiming(t, twoBand); }));
    formulas.push_back(TFormula{
        "AllLCD", [](std::uint32_t t) { return SearchLcdTiming(t); },
        [](std::uint32_t t) { return literal::SearchLcd(t); }, literal::LcdCandidate(1, 1, 1, 1, 0),
        literal::LcdCandidate(255, 255, 255, 255, 8), ScannedT1(251),
        [](int T1) { return literal::LcdCandidate(T1, 255, 255, 255, 0); }});
    return formulas;
}

double SecondsOf(const TFastSearch& fast, std::uint32_t target, int calls) {
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) {
        auto result = fast(target);
        benchmark::DoNotOptimize(result);
    }
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(end - begin).count() / calls;
}

// The slowest of the given targets: each timed alone a few times first, then the slowest few
// again over many calls.
std::uint32_t Slowest(const TFormula& f, const std::vector<std::uint32_t>& targets) {
    std::vector<std::pair<double, std::uint32_t>> timed;
    for (std::uint32_t t : targets) {
        double best = SecondsOf(f.fast, t, 1);
        for (int r = 0; r < 2; ++r) {
            best = std::min(best, SecondsOf(f.fast, t, 1));
        }
        timed.emplace_back(best, t);
    }
    const std::size_t finalists = std::min<std::size_t>(16, timed.size());
    std::partial_sort(timed.begin(), timed.begin() + static_cast<std::ptrdiff_t>(finalists),
                      timed.end(), std::greater<>());
    std::uint32_t slowest = timed.front().second;
    double slowestTime = 0;
    for (std::size_t i = 0; i < finalists; ++i) {
        const std::uint32_t t = timed[i].second;
        double best = SecondsOf(f.fast, t, 200);
        for (int r = 0; r < 4; ++r) {
            best = std::min(best, SecondsOf(f.fast, t, 200));
        }
        if (best > slowestTime) {
            slowestTime = best;
            slowest = t;
        }
    }
    return slowest;
}

// The target the closed-form search takes longest for: a timed sweep over random targets, the
// coarse boundaries and both ends of the range, then a closer look around the slowest of them.
std::uint32_t SlowestFastTarget(const TFormula& f) {
    std::vector<std::uint32_t> targets{0,         f.smallest - 1, f.smallest,
                                       f.largest, f.largest + 1,  UINT32_MAX};
    for (int T1 : f.scannedT1) {
        for (std::uint32_t d = 0; d <= 4; ++d) {
            targets.push_back(f.coarseCount(T1) + d - 2);
        }
    }
    std::mt19937 rng(20261221);
    std::uniform_int_distribution<std::uint32_t> anyCount(0, f.largest + 1000);
    for (int i = 0; i < 100000; ++i) {
        targets.push_back(anyCount(rng));
    }
    const std::uint32_t first = Slowest(f, targets);

    const std::uint32_t reach = std::max<std::uint32_t>(first / 100, 1000);
    std::uniform_int_distribution<std::uint32_t> nearby(
        first - std::min(first, reach), first + std::min(UINT32_MAX - first, reach));
    targets.assign({first});
    for (int i = 0; i < 5000; ++i) {
        targets.push_back(nearby(rng));
    }
    return Slowest(f, targets);
}

void RunFast(benchmark::State& state, const TFastSearch& fast, std::uint32_t target) {
    for (auto _ : state) {
        auto result = fast(target);
        benchmark::DoNotOptimize(result);
    }
    state.counters["found"] = fast(target).has_value();
}

void RunLiteral(benchmark::State& state, const TLiteralSearch& search, std::uint32_t target) {
    literal::TLiteralResult result;
    for (auto _ : state) {
        result = search(target);
        benchmark::DoNotOptimize(result);
    }
    state.counters["found"] = result.set.has_value();
    state.counters["S"] = result.start;
    state.counters["candidates"] = static_cast<double>(result.visited);
}

// The console output, and each benchmark's time per iteration for the table at the end. The
// counters differ between the fast and the literal runs, so they are listed per line rather than
// under a table header that would be repeated at every change.
class TRecordingReporter : public benchmark::ConsoleReporter {
public:
    TRecordingReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                // The name as registered, without the "/iterations:N" that a fixed count adds.
                std::string name = run.benchmark_name();
                name = name.substr(0, name.find("/iterations:"));
                seconds[name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> seconds;
};

struct TCase {
    std::string formula;
    std::string what;
    std::uint32_t target;
    std::uint32_t slowestTarget;
    std::string literalName;
    std::string fastSameName;
    std::string fastWorstName;
};

void PrintSummary(const std::vector<TCase>& cases, const std::map<std::string, double>& seconds) {
    std::printf(
        "\nliteral: the literal search at the case's target; fast same: the closed-form search"
        " at that target;\nfast worst: the slower of that and its own slowest target\n");
    std::printf("\n%-10s %-22s %10s %12s %12s %12s %13s %12s %14s\n", "formula", "case", "target",
                "literal ms", "fast same us", "slowest at", "fast worst us", "lit/fast",
                "lit/fast worst");
    for (const TCase& c : cases) {
        const auto literal = seconds.find(c.literalName);
        const auto same = seconds.find(c.fastSameName);
        const auto worst = seconds.find(c.fastWorstName);
        if (literal == seconds.end() || same == seconds.end() || worst == seconds.end()) {
            continue; // filtered out
        }
        const double fastWorst = std::max(same->second, worst->second);
        std::printf("%-10s %-22s %10u %12.1f %12.3f %12u %13.3f %12.3g %14.3g\n", c.formula.c_str(),
                    c.what.c_str(), c.target, literal->second * 1e3, same->second * 1e6,
                    c.slowestTarget, fastWorst * 1e6, literal->second / same->second,
                    literal->second / fastWorst);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }

    // Owned here for the lifetime of the registered benchmarks.
    static const std::vector<TFormula> formulas = Formulas();
    std::vector<TCase> cases;
    for (const TFormula& f : formulas) {
        const std::uint32_t slowest = SlowestFastTarget(f);
        std::printf("%s: slowest target of the closed-form search %u\n", f.name.c_str(), slowest);

        struct TWorst {
            std::string what;
            std::uint32_t target;
        };
        std::vector<TWorst> worst{{"NotFoundAboveLargest", f.largest + 1}};
        if (f.name == "AllLCD") {
            // The searches the application can reach start at T1 = 11 or 21; this one fails
            // from 11 after some 1.6e9 candidates.
            worst.push_back({"NotFoundBelowSmallest", f.smallest - 1});
        }

        const std::string fastWorstName = "Fast/" + f.name + "/Slowest";
        benchmark::RegisterBenchmark(fastWorstName.c_str(), RunFast, f.fast, slowest)
            ->Unit(benchmark::kMicrosecond);
        for (const TWorst& w : worst) {
            const std::string fastName = "Fast/" + f.name + "/" + w.what;
            const std::string literalName = "Literal/" + f.name + "/" + w.what;
            benchmark::RegisterBenchmark(fastName.c_str(), RunFast, f.fast, w.target)
                ->Unit(benchmark::kMicrosecond);
            const bool longRun = f.name == "AllLCD";
            benchmark::RegisterBenchmark(literalName.c_str(), RunLiteral, f.literal, w.target)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(longRun ? 1 : 5);
            cases.push_back(
                {f.name, w.what, w.target, slowest, literalName, fastName, fastWorstName});
        }
    }

    TRecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(cases, reporter.seconds);
    benchmark::Shutdown();
    return 0;
}
