// The counts and crystals for which a band finds constants, against the reference's searches
// and its whole run: every count of a window, and the crystals on either side of each end.

#include "calc/crystal_range.h"

#include "reference/literal_search.h"
#include "reference/quick_search.h"
#include "reference/run_prediction.h"

#include "calc/notices.h"
#include "calc/project_table.h"
#include "calc/timing_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace cadrimo {
namespace {

namespace literal = reference::literal;

const TProjectInfo& Row(int index) {
    return ProjectTable()[static_cast<std::size_t>(index)];
}

bool ReferenceFinds(const TProjectInfo& row, int band, std::uint32_t target) {
    if (row.family == TProjectFamily::Lcd) {
        return reference::QuickLcdSearch(target).has_value();
    }
    return reference::QuickLedSearch(target, band == 1
                                                 ? literal::FirstBandCoefficients(row)
                                                 : literal::SecondBandCoefficients(*row.secondBand))
        .has_value();
}

struct TWindow {
    int project;
    int band;
    std::uint32_t lo, hi;
};

bool ProgramFinds(const TProjectInfo& row, int band, std::uint32_t target) {
    if (row.family == TProjectFamily::Lcd) {
        return SearchLcdTiming(target).has_value();
    }
    return (band == 1 ? SearchLedTiming(target, row) : SearchSecondBandTiming(target, row))
        .has_value();
}

bool Listed(const std::vector<TCountSpan>& spans, std::uint32_t count) {
    const auto span =
        std::lower_bound(spans.begin(), spans.end(), count,
                         [](const TCountSpan& s, std::uint32_t c) { return s.to < c; });
    return span != spans.end() && span->from <= count;
}

// Every count of each window against the program's searches (themselves held to the literal
// loops); each span's ends and every 509th count against the reference's, which is slower.
TEST(CrystalRange, FoundCountsAreThoseTheSearchesFind) {
    const TWindow windows[] = {
        {kAllLed, 1, 12'000, 500'000},        // 0.5 to 20 MHz, and both ends of the loop's counts
        {4, 1, 120'000, 2'000'000},           // 8 digit LED: its largest count is below 10 MHz's
        {1, 2, 30'000, 1'280'000},            // VHF_UHF/256's second band
        {kAllLcd, 1, 0, 500'000},             // from 0, below the smallest LCD count
        {kAllLcd, 1, 17'500'000, 17'900'000}, // where the LCD counts start to have gaps
    };
    for (const TWindow& w : windows) {
        const TProjectInfo& row = Row(w.project);
        SCOPED_TRACE(std::string(row.shortName) + " band " + std::to_string(w.band));
        const std::vector<TCountSpan> spans = FoundCounts(row, w.band, w.lo, w.hi);
        std::vector<std::uint32_t> mismatches;
        const auto compare = [&](std::uint32_t count, bool found) {
            if (Listed(spans, count) != found && mismatches.size() < 5) {
                mismatches.push_back(count);
            }
        };
        for (std::uint32_t count = w.lo; count <= w.hi; ++count) {
            compare(count, ProgramFinds(row, w.band, count));
        }
        std::vector<std::uint32_t> probes;
        for (std::uint32_t count = w.lo; count <= w.hi; count += 509) {
            probes.push_back(count);
        }
        for (std::size_t i = 0; i < spans.size() && i < 2000; ++i) {
            for (const std::uint32_t edge :
                 {spans[i].from - 1, spans[i].from, spans[i].to, spans[i].to + 1}) {
                probes.push_back(std::clamp(edge, w.lo, w.hi));
            }
        }
        for (const std::uint32_t count : probes) {
            compare(count, ReferenceFinds(row, w.band, count));
        }
        EXPECT_TRUE(mismatches.empty()) << "first at count " << mismatches.front();
        EXPECT_FALSE(spans.empty());
        for (std::size_t i = 1; i < spans.size(); ++i) {
            EXPECT_GT(spans[i].from, spans[i - 1].to + 1) << "spans must be apart";
        }
    }
}

std::string MHzText(std::uint32_t hz) {
    char text[32];
    std::snprintf(text, sizeof text, "%u.%06u", hz / 1'000'000, hz % 1'000'000);
    return text;
}

// Whether the reference's run of `project` at this crystal finds constants in `band`.
bool RunFinds(int project, int band, std::int32_t N, std::uint32_t hz) {
    TCalcRequest request;
    request.projectIndex = project;
    request.xtalText = MHzText(hz);
    request.predividerText = std::to_string(N);
    const reference::TExpectedRun run = reference::PredictRun(request);
    EXPECT_FALSE(run.record.error) << *run.record.error;
    const std::string notFound = Row(project).family == TProjectFamily::Lcd ? kNoticeLcdNotFound
                                 : band == 2                                ? kNoticeUhfNotFound
                                                                            : kNoticeLedNotFound;
    const bool searched = band == 1 ? run.target.has_value() : run.targetU.has_value();
    EXPECT_TRUE(searched) << request.xtalText << " MHz was not searched";
    return std::none_of(run.record.events.begin(), run.record.events.end(),
                        [&](const reference::TWindowEvent& e) { return e.text == notFound; });
}

// The range's ends find constants and the crystals just outside them (by 1 Hz) do not; where
// the range has gaps, the crystal just above the first run of found ones does not either.
void ExpectEndsAsRunsFindThem(int project, int band, std::int32_t N) {
    const TCrystalRange range = CrystalRange(Row(project), band, N);
    SCOPED_TRACE(std::string(Row(project).shortName) + " band " + std::to_string(band) + " N " +
                 std::to_string(N) + ": " + MHzText(range.fromHz) + " to " + MHzText(range.toHz));
    ASSERT_TRUE(range.found);
    EXPECT_TRUE(RunFinds(project, band, N, range.fromHz));
    EXPECT_TRUE(RunFinds(project, band, N, range.toHz));
    if (range.fromHz > kLowestXtalHz) {
        EXPECT_FALSE(RunFinds(project, band, N, range.fromHz - 1));
    }
    if (range.toHz < kHighestXtalHz) {
        EXPECT_FALSE(RunFinds(project, band, N, range.toHz + 1));
    }
    if (range.gapsAboveHz) {
        EXPECT_TRUE(RunFinds(project, band, N, *range.gapsAboveHz));
        EXPECT_FALSE(RunFinds(project, band, N, *range.gapsAboveHz + 1));
    }
}

TEST(CrystalRange, EndsAreWhereTheReferenceRunStartsAndStopsFinding) {
    for (const TProjectInfo& row : ProjectTable()) {
        ExpectEndsAsRunsFindThem(row.index, 1, 1);
        if (row.IsTwoBand()) {
            ExpectEndsAsRunsFindThem(row.index, 2, 1);
        }
    }
    // 8 digit LED finds nothing at its default 10 MHz: its range must end below.
    EXPECT_LT(CrystalRange(Row(4), 1, 1).toHz, 10'000'000U);
    EXPECT_FALSE(RunFinds(4, 1, 1, 10'000'000));
}

TEST(CrystalRange, PredividerRowsAreListedUpToTheLastCrystalOrTheFirstGap) {
    for (const int project : {kLedN, kLcdN}) {
        const std::vector<TPredividerRange> list = CrystalRangesByPredivider(Row(project));
        ASSERT_FALSE(list.empty());
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].N, static_cast<std::int32_t>(i + 1));
            EXPECT_EQ(list[i].range.gapsAboveHz.has_value(),
                      i + 1 == list.size() && project == kLcdN);
        }
        const TPredividerRange& last = list.back();
        ExpectEndsAsRunsFindThem(project, 1, last.N);
        if (!last.range.gapsAboveHz) {
            EXPECT_FALSE(CrystalRange(Row(project), 1, last.N + 1).found);
            EXPECT_FALSE(RunFinds(project, 1, last.N + 1, kLowestXtalHz));
        }
    }
    EXPECT_TRUE(CrystalRangesByPredivider(Row(kAllLed)).empty());
}

} // namespace
} // namespace cadrimo
