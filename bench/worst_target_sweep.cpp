// Finds the slowest target of each fast search by timing every target it can be given: each
// count from 0 to one above the largest (every higher target is refused at once). Too slow for
// CI; run it by hand on a quiet machine and copy the result into worst_targets.h:
//
//   build/bench/cadrimo_worst_target_sweep [THREADS]
//
// First pass: every target timed as the fastest of three calls, the targets shared out over
// THREADS threads (default: all cores), each thread keeping its 2048 slowest. Second pass, on
// one thread: those and two neighbours on each side, each the median of 9 batches of 16 calls.
// Third pass: the 64 slowest of those again, the median of 31 batches of 32 calls; the slowest
// wins.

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

constexpr std::size_t kKeptPerThread = 2048;
constexpr int kNeighbours = 2;
constexpr std::size_t kFinalists = 64;

struct TTimed {
    double seconds;
    std::uint32_t target;
    bool operator>(const TTimed& other) const { return seconds > other.seconds; }
};

// The fastest of three calls: an interruption that lands in one of them is not the search's.
double Once(const TFastSearch& fast, std::uint32_t target) {
    double best = 0;
    for (int i = 0; i < 3; ++i) {
        const auto begin = Clock::now();
        auto result = fast(target);
        const auto end = Clock::now();
        static_cast<void>(result);
        const double seconds = std::chrono::duration<double>(end - begin).count();
        best = i == 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

// The median time of one call, over `repetitions` batches of `batch` calls.
double Median(const TFastSearch& fast, std::uint32_t target, int repetitions, int batch) {
    std::vector<double> times;
    for (int r = 0; r < repetitions; ++r) {
        const auto begin = Clock::now();
        for (int i = 0; i < batch; ++i) {
            volatile bool found = fast(target).has_value();
            static_cast<void>(found);
        }
        times.push_back(std::chrono::duration<double>(Clock::now() - begin).count() / batch);
    }
    std::nth_element(times.begin(), times.begin() + repetitions / 2, times.end());
    return times[static_cast<std::size_t>(repetitions / 2)];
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
            timed.push_back({Median(f.fast, t, 9, 16), t});
        }
        std::sort(timed.begin(), timed.end(), std::greater<>());
        timed.resize(std::min(timed.size(), kFinalists));
        for (TTimed& finalist : timed) {
            finalist.seconds = Median(f.fast, finalist.target, 31, 32);
        }
        std::sort(timed.begin(), timed.end(), std::greater<>());
        std::printf("%-12s %12llu %12u %14.3f %12u\n", f.name.c_str(),
                    static_cast<unsigned long long>(f.largest) + 2, timed.at(0).target,
                    timed.at(0).seconds * 1e6, timed.size() > 1 ? timed[1].target : 0u);
        std::fflush(stdout);
    }
    return 0;
}
