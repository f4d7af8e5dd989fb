// Finds the slowest target of each fast search by timing every target it can be given: each
// count from 0 to one above the largest (every higher target is refused at once). Too slow for
// CI; run it by hand on a quiet machine and copy the result into worst_targets.h:
//
//   build/bench/cadrimo_worst_target_sweep [THREADS]
//
// First pass: every target timed once, the targets shared out over THREADS threads (default:
// all cores), each thread keeping its slowest few hundred. Second pass, on one thread: each of
// those and its neighbours timed again as the median of many repetitions; the slowest wins.

#include "bench_formulas.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <queue>
#include <set>
#include <thread>
#include <vector>

namespace {

using namespace cadrimo::bench;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kKeptPerThread = 256;
constexpr int kNeighbours = 3;

struct TTimed {
    double seconds;
    std::uint32_t target;
    bool operator>(const TTimed& other) const { return seconds > other.seconds; }
};

double Once(const TFastSearch& fast, std::uint32_t target) {
    const auto begin = Clock::now();
    auto result = fast(target);
    const auto end = Clock::now();
    static_cast<void>(result);
    return std::chrono::duration<double>(end - begin).count();
}

// The median time of one call, over many repetitions of a batch of calls.
double Median(const TFastSearch& fast, std::uint32_t target) {
    constexpr int kRepetitions = 31;
    constexpr int kBatch = 32;
    std::vector<double> times;
    for (int r = 0; r < kRepetitions; ++r) {
        const auto begin = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            volatile bool found = fast(target).has_value();
            static_cast<void>(found);
        }
        times.push_back(std::chrono::duration<double>(Clock::now() - begin).count() / kBatch);
    }
    std::nth_element(times.begin(), times.begin() + kRepetitions / 2, times.end());
    return times[kRepetitions / 2];
}

std::vector<std::uint32_t> SlowestOnce(const TFormula& f, unsigned threads) {
    const std::uint64_t end = std::uint64_t{f.largest} + 2;
    std::vector<std::vector<TTimed>> kept(threads);
    {
        std::vector<std::jthread> pool;
        for (unsigned k = 0; k < threads; ++k) {
            pool.emplace_back([&, k] {
                std::priority_queue<TTimed, std::vector<TTimed>, std::greater<>> slowest;
                for (std::uint64_t t = k; t < end; t += threads) {
                    const auto target = static_cast<std::uint32_t>(t);
                    slowest.push({Once(f.fast, target), target});
                    if (slowest.size() > kKeptPerThread) {
                        slowest.pop();
                    }
                }
                for (; !slowest.empty(); slowest.pop()) {
                    kept[k].push_back(slowest.top());
                }
            });
        }
    }
    std::set<std::uint32_t> candidates;
    for (const auto& list : kept) {
        for (const TTimed& timed : list) {
            for (int d = -kNeighbours; d <= kNeighbours; ++d) {
                const std::int64_t t = std::int64_t{timed.target} + d;
                if (t >= 0 && t < static_cast<std::int64_t>(end)) {
                    candidates.insert(static_cast<std::uint32_t>(t));
                }
            }
        }
    }
    return {candidates.begin(), candidates.end()};
}

} // namespace

int main(int argc, char** argv) {
    const unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1]))
                                      : std::max(1u, std::thread::hardware_concurrency());
    std::printf("%-12s %12s %12s %14s %12s\n", "formula", "targets", "worst", "median us",
                "runner-up");
    for (const TFormula& f : Formulas()) {
        std::vector<TTimed> timed;
        for (std::uint32_t t : SlowestOnce(f, threads)) {
            timed.push_back({Median(f.fast, t), t});
        }
        std::sort(timed.begin(), timed.end(), std::greater<>());
        std::printf("%-12s %12llu %12u %14.3f %12u\n", f.name.c_str(),
                    static_cast<unsigned long long>(f.largest) + 2, timed.at(0).target,
                    timed.at(0).seconds * 1e6, timed.size() > 1 ? timed[1].target : 0u);
        std::fflush(stdout);
    }
    return 0;
}
