// Worst cases of the timing searches, closed form against the literal enumeration of their loops.
//
// For every distinct formula the literal search is at its slowest when no solution exists and
// the coarse scan leaves the largest start: a target above the largest count (T1 = 251 for LED,
// 255 for LCD). The closed-form search has its own slowest target, found once by the sweep of
// worst_target_sweep.cpp (worst_targets.h). Every benchmark repeats; the table at the end gives
// the medians and literal/fast of this run.

#include "bench_formulas.h"
#include "worst_targets.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace cadrimo;
using namespace cadrimo::bench;

constexpr int kRepetitions = 5;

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

// The console output, and each benchmark's median time per iteration for the table at the end.
// The medians come as aggregates, which are reported with or without the single repetitions.
class TRecordingReporter : public benchmark::ConsoleReporter {
public:
    TRecordingReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
                !run.error_occurred) {
                seconds[run.run_name.function_name] =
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
    std::uint32_t worstTarget;
    std::string literalName;
    std::string fastSameName;
    std::string fastWorstName;
};

void PrintSummary(const std::vector<TCase>& cases, const std::map<std::string, double>& seconds) {
    std::printf("\nmedians of %d repetitions. literal: the literal search at the case's target;"
                " fast same: the\nclosed-form search there; fast worst: the closed-form search at"
                " its slowest target\n",
                kRepetitions);
    std::printf("\n%-10s %-22s %10s %12s %12s %12s %13s %12s %14s\n", "formula", "case", "target",
                "literal ms", "fast same us", "worst at", "fast worst us", "lit/fast",
                "lit/fast worst");
    for (const TCase& c : cases) {
        const auto literal = seconds.find(c.literalName);
        const auto same = seconds.find(c.fastSameName);
        const auto worst = seconds.find(c.fastWorstName);
        if (literal == seconds.end() || same == seconds.end() || worst == seconds.end()) {
            continue; // filtered out
        }
        std::printf("%-10s %-22s %10u %12.1f %12.3f %12u %13.3f %12.3g %14.3g\n", c.formula.c_str(),
                    c.what.c_str(), c.target, literal->second * 1e3, same->second * 1e6,
                    c.worstTarget, worst->second * 1e6, literal->second / same->second,
                    literal->second / worst->second);
    }
}

std::uint32_t WorstTarget(const TFormula& f) {
    for (const TWorstTarget& w : kWorstTargets) {
        if (w.formula == f.name) {
            return w.target;
        }
    }
    std::fprintf(stderr, "no worst target recorded for %s: run the sweep\n", f.name.c_str());
    std::exit(1);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }

    std::vector<TCase> cases;
    for (const TFormula& f : Formulas()) {
        struct TCaseTarget {
            std::string what;
            std::uint32_t target;
        };
        std::vector<TCaseTarget> targets{{"NotFoundAboveLargest", f.largest + 1}};
        const bool lcd = f.name == "AllLCD";
        if (lcd) {
            // The searches the application can reach start at T1 = 11 or 21; this one fails
            // from 11 after some 1.6e9 candidates.
            targets.push_back({"NotFoundBelowSmallest", f.smallest - 1});
        }

        const std::uint32_t worst = WorstTarget(f);
        const std::string fastWorstName = "Fast/" + f.name + "/Worst";
        benchmark::RegisterBenchmark(fastWorstName.c_str(), RunFast, f.fast, worst)
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(kRepetitions);
        for (const TCaseTarget& c : targets) {
            const std::string fastName = "Fast/" + f.name + "/" + c.what;
            const std::string literalName = "Literal/" + f.name + "/" + c.what;
            benchmark::RegisterBenchmark(fastName.c_str(), RunFast, f.fast, c.target)
                ->Unit(benchmark::kMicrosecond)
                ->Repetitions(kRepetitions);
            // The literal LCD search above the largest count takes half a minute a call.
            benchmark::RegisterBenchmark(literalName.c_str(), RunLiteral, f.literal, c.target)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(lcd ? 1 : 5)
                ->Repetitions(lcd ? 3 : kRepetitions);
            cases.push_back(
                {f.name, c.what, c.target, worst, literalName, fastName, fastWorstName});
        }
    }

    TRecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(cases, reporter.seconds);
    benchmark::Shutdown();
    return 0;
}
