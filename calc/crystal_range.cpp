#include "calc/crystal_range.h"

#include "calc/calc_error.h"
#include "calc/count_rounding.h"
#include "calc/timing_search.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace cadrimo {

namespace {

// One band's loop: the LED formula of either band, or the LCD loop.
struct TBandLoop {
    bool lcd = false;
    TLedFormula led{};
};

TBandLoop LoopOf(const TProjectInfo& row, int band) {
    if (row.family == TProjectFamily::Lcd) {
        return {.lcd = true};
    }
    assert(band == 1 || row.secondBand);
    return {.led = band == 1 ? FirstBandFormula(row) : SecondBandFormula(*row.secondBand)};
}

// No search finds a count above this: the largest T1 it starts at, every other constant at
// its largest.
std::uint32_t LargestCount(const TBandLoop& loop) {
    return static_cast<std::uint32_t>(loop.lcd ? LcdCount(255, 255, 255, 255, 8)
                                               : LedCount(loop.led, 251, 255, 255, 8));
}

// The consecutive counts the innermost two constants add for fixed outer ones.
std::int64_t TailWidth(const TBandLoop& loop) {
    return loop.lcd ? kLcdTailMax - kLcdTailMin + 1 : kLedTailMax - kLedTailMin + 1;
}

int StartT1(const TBandLoop& loop, std::uint32_t target) {
    return loop.lcd ? LcdStartT1(target) : LedStartT1(loop.led, target);
}

// The counts lo..hi, one bit each, filled with runs of `width` counts from given first counts
// (which may lie below lo).
class TCountBits {
public:
    TCountBits(std::int64_t lo, std::int64_t hi, std::int64_t width)
        : lo_(lo - width + 1), hi_(hi), width_(width),
          words_(static_cast<std::size_t>((hi_ - lo_) / 64 + 1)) {}

    void AddRun(std::int64_t first) {
        if (first >= lo_ && first <= hi_) {
            const std::int64_t bit = first - lo_;
            words_[static_cast<std::size_t>(bit / 64)] |= std::uint64_t{1} << (bit % 64);
        }
    }
    // Each first count set becomes its run: the bits shifted up by 1, 2, 4, ... ORed in.
    void FillRuns() {
        for (std::int64_t covered = 1; covered < width_;) {
            const std::int64_t shift = std::min(covered, width_ - covered);
            OrShiftedUp(shift);
            covered += shift;
        }
    }
    // The runs of set counts, in order, each handed to `append(from, to)`.
    template <class TAppend> void ForEachRun(TAppend append) const {
        std::int64_t bit = width_ - 1; // lo
        const std::int64_t end = hi_ - lo_ + 1;
        while (bit < end) {
            bit = NextWith(bit, true);
            if (bit >= end) {
                return;
            }
            const std::int64_t stop = std::min(NextWith(bit, false), end);
            append(lo_ + bit, lo_ + stop - 1);
            bit = stop;
        }
    }

private:
    // The first bit from `bit` on that is `set`; past the last word if none is.
    std::int64_t NextWith(std::int64_t bit, bool set) const {
        auto word = static_cast<std::size_t>(bit / 64);
        std::uint64_t bits =
            (set ? words_[word] : ~words_[word]) & (~std::uint64_t{0} << (bit % 64));
        while (bits == 0) {
            if (++word == words_.size()) {
                return static_cast<std::int64_t>(word) * 64;
            }
            bits = set ? words_[word] : ~words_[word];
        }
        return static_cast<std::int64_t>(word) * 64 + std::countr_zero(bits);
    }

    void OrShiftedUp(std::int64_t shift) {
        const auto wordShift = static_cast<std::size_t>(shift / 64);
        const auto bitShift = static_cast<int>(shift % 64);
        for (std::size_t i = words_.size(); i-- > wordShift;) {
            std::uint64_t moved = words_[i - wordShift] << bitShift;
            if (bitShift != 0 && i > wordShift) {
                moved |= words_[i - wordShift - 1] >> (64 - bitShift);
            }
            words_[i] |= moved;
        }
    }

    std::int64_t lo_, hi_, width_;
    std::vector<std::uint64_t> words_;
};

// Every candidate of the exhaustive search from `start` down that reaches lo..hi: for fixed
// outer constants the innermost two make a run of consecutive counts (kLedTail*, kLcdTail*).
void SetCandidates(const TBandLoop& loop, int start, std::int64_t lo, std::int64_t hi,
                   TCountBits& bits) {
    for (int T1 = 1; T1 <= start; ++T1) {
        for (int T2 = 1; T2 <= 255; ++T2) {
            if (!loop.lcd) {
                bits.AddRun(LedCount(loop.led, T1, T2, 0, 0) + kLedTailMin);
                continue;
            }
            const std::int64_t Q = std::int64_t{T2} * (9 * std::int64_t{T1} + 4) + 4;
            const std::int64_t least = lo - 5 - kLcdTailMax; // smallest T3*Q that reaches lo
            for (std::int64_t T3 = std::max<std::int64_t>(1, least <= 0 ? 1 : (least + Q - 1) / Q);
                 T3 <= 255 && T3 * Q + 5 + kLcdTailMin <= hi; ++T3) {
                bits.AddRun(T3 * Q + 5 + kLcdTailMin);
            }
        }
    }
}

// The last count from `from` to `hi` whose search starts where `from`'s does (the start only
// grows with the target).
std::uint32_t SameStartUpTo(const TBandLoop& loop, std::uint32_t from, std::uint32_t hi) {
    const int start = StartT1(loop, from);
    std::uint32_t low = from;
    std::uint32_t high = hi;
    while (low < high) {
        const std::uint32_t mid = low + (high - low + 1) / 2;
        if (StartT1(loop, mid) == start) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return low;
}

void AppendSpan(std::vector<TCountSpan>& spans, std::uint32_t from, std::uint32_t to) {
    if (!spans.empty() && spans.back().to + 1 == from) {
        spans.back().to = to;
    } else {
        spans.push_back({from, to});
    }
}

// The found counts of lo..hi appended to `spans`.
void AppendFoundCounts(const TBandLoop& loop, std::uint32_t lo, std::uint32_t hi,
                       std::vector<TCountSpan>& spans) {
    for (std::uint64_t from = lo; from <= hi;) {
        const std::uint32_t to = SameStartUpTo(loop, static_cast<std::uint32_t>(from), hi);
        TCountBits bits(static_cast<std::int64_t>(from), to, TailWidth(loop));
        SetCandidates(loop, StartT1(loop, static_cast<std::uint32_t>(from)),
                      static_cast<std::int64_t>(from), to, bits);
        bits.FillRuns();
        bits.ForEachRun([&](std::int64_t first, std::int64_t last) {
            AppendSpan(spans, static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last));
        });
        from = std::uint64_t{to} + 1;
    }
}

// The count a crystal gives at ratio 1.
// A count beyond the 32-bit range, which no run reaches, is taken as the largest.
std::uint32_t CountAt(std::int32_t multiplier, std::uint32_t xtalHz) {
    try {
        return TargetCount(multiplier, xtalHz / 1e6, 1.0);
    } catch (const TCalcError&) {
        return UINT32_MAX;
    }
}

// The first crystal whose count is `count` or more; one above the highest crystal if none is.
std::uint32_t FirstCrystalFrom(std::int32_t multiplier, std::uint32_t count) {
    std::uint32_t low = kLowestXtalHz;
    std::uint32_t high = kHighestXtalHz + 1;
    while (low < high) {
        const std::uint32_t mid = low + (high - low) / 2;
        if (CountAt(multiplier, mid) >= count) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return low;
}

// The crystals whose counts lie in a span, or nothing when none does.
std::optional<std::pair<std::uint32_t, std::uint32_t>> CrystalsOf(std::int32_t multiplier,
                                                                  const TCountSpan& span) {
    const std::uint32_t first = FirstCrystalFrom(multiplier, span.from);
    if (first > kHighestXtalHz || CountAt(multiplier, first) > span.to) {
        return std::nullopt;
    }
    const std::uint32_t last =
        span.to == UINT32_MAX ? kHighestXtalHz : FirstCrystalFrom(multiplier, span.to + 1) - 1;
    return std::pair{first, last};
}

// The range of crystals whose counts lie in `spans` (which hold every found count of the
// crystals' counts).
TCrystalRange RangeOf(std::int32_t multiplier, const std::vector<TCountSpan>& spans) {
    TCrystalRange range;
    std::optional<std::uint32_t> lastHz;
    for (const TCountSpan& span : spans) {
        const auto crystals = CrystalsOf(multiplier, span);
        if (!crystals) {
            continue;
        }
        if (!range.found) {
            range.found = true;
            range.fromHz = crystals->first;
        } else if (crystals->first > *lastHz + 1) {
            range.gapsAboveHz = *lastHz;
            break;
        }
        lastHz = crystals->second;
    }
    if (!range.found) {
        return range;
    }
    range.toHz = *lastHz;
    if (range.gapsAboveHz) {
        // Only the last span with a crystal matters for the top.
        for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
            if (const auto crystals = CrystalsOf(multiplier, *span)) {
                range.toHz = crystals->second;
                break;
            }
        }
    }
    return range;
}

std::int32_t MultiplierOf(const TProjectInfo& row, int band, std::int32_t N) {
    return band == 1 ? GateMultiplier(row, N) : row.secondBand->KU;
}

// The spans of `spans` that meet lo..hi, clipped to it.
std::vector<TCountSpan> Within(const std::vector<TCountSpan>& spans, std::uint32_t lo,
                               std::uint32_t hi) {
    std::vector<TCountSpan> inside;
    auto span =
        std::lower_bound(spans.begin(), spans.end(), lo,
                         [](const TCountSpan& s, std::uint32_t count) { return s.to < count; });
    for (; span != spans.end() && span->from <= hi; ++span) {
        inside.push_back({std::max(span->from, lo), std::min(span->to, hi)});
    }
    return inside;
}

} // namespace

std::vector<TCountSpan> FoundCounts(const TProjectInfo& row, int band, std::uint32_t lo,
                                    std::uint32_t hi) {
    std::vector<TCountSpan> spans;
    const TBandLoop loop = LoopOf(row, band);
    hi = std::min(hi, LargestCount(loop));
    if (lo <= hi) {
        AppendFoundCounts(loop, lo, hi, spans);
    }
    return spans;
}

TCrystalRange CrystalRange(const TProjectInfo& row, int band, std::int32_t N) {
    const std::int32_t multiplier = MultiplierOf(row, band, N);
    if (multiplier <= 0) {
        return {}; // a count of 0 finds nothing, and a negative one is no count
    }
    return RangeOf(multiplier, FoundCounts(row, band, CountAt(multiplier, kLowestXtalHz),
                                           CountAt(multiplier, kHighestXtalHz)));
}

std::vector<TPredividerRange> CrystalRangesByPredivider(const TProjectInfo& row) {
    std::vector<TPredividerRange> ranges;
    if (!row.kFromPredivider) {
        return ranges;
    }
    const TBandLoop loop = LoopOf(row, 1);
    // Each N's counts start and end higher than the last's: search only what is new.
    std::vector<TCountSpan> spans;
    std::optional<std::uint32_t> searchedTo;
    for (std::int32_t N = 1;; ++N) {
        const std::int32_t multiplier = GateMultiplier(row, N);
        const std::uint32_t lo = CountAt(multiplier, kLowestXtalHz);
        const std::uint32_t hi = std::min(CountAt(multiplier, kHighestXtalHz), LargestCount(loop));
        const std::uint32_t from = searchedTo ? std::max(lo, *searchedTo + 1) : lo;
        AppendFoundCounts(loop, from, hi, spans);
        searchedTo = hi;
        const TCrystalRange range = RangeOf(multiplier, Within(spans, lo, hi));
        if (!range.found) {
            break;
        }
        ranges.push_back({N, range});
        if (range.gapsAboveHz) {
            break;
        }
    }
    return ranges;
}

} // namespace cadrimo
