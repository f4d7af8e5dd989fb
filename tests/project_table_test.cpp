/*
 * Checks the fixed table of projects, the lookups over it and the gate multiplier worked out from
 * a row. Position is the key: a selector index finds the row at the same place, and an index
 * outside the table finds none. The multiplier tests dereference what the lookup returns, so they
 * may only use indices that have a row.
 */
#include "calc/calc_error.h"
#include "calc/project_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace cadrimo {
namespace {

TEST(ProjectTable, RowsSitAtTheirSelectorIndexUnderTheirShortName) {
    const auto& table = ProjectTable();
    // The predivider the window shows for each row, by index.
    const std::array<std::string_view, kProjectCount> predividers{"1", "256", "64", "128", "1", "1",
                                                                  "1", "1",   "1",  "1",   "1"};
    for (int i = 0; i < kProjectCount; ++i) {
        const TProjectInfo& row = table[static_cast<std::size_t>(i)];
        EXPECT_EQ(row.index, i);
        // The addresses are compared because the lookup must hand out the table's own row, not a
        // copy.
        EXPECT_EQ(FindProject(i), &row);
        // The label starts with the short name, padded to the colon.
        EXPECT_EQ(row.label.substr(0, row.shortName.size()), row.shortName) << i;
        // The colon is at offset 12 in each label, so shorter names are padded up to it.
        EXPECT_EQ(row.label.find(':', row.shortName.size()), 12u) << row.label;
        EXPECT_EQ(row.family, i <= 8 ? TProjectFamily::Led : TProjectFamily::Lcd);
        EXPECT_EQ(row.IsTwoBand(), i >= 1 && i <= 3);
        EXPECT_EQ(row.ifUnit, i == 6 || i == 7 ? TIfUnit::OneKiloHertz : TIfUnit::TenHertz);
        EXPECT_EQ(row.predividerText, predividers[static_cast<std::size_t>(i)]) << i;
    }
    // Each is 250 times the row's predivider: 256 x 250 = 64000, 64 x 250 = 16000, 128 x 250 =
    // 32000.
    EXPECT_EQ(table[1].secondBand->KU, 64000);
    EXPECT_EQ(table[2].secondBand->KU, 16000);
    EXPECT_EQ(table[3].secondBand->KU, 32000);
}

TEST(ProjectTable, NoRowOutsideTheSelector) {
    EXPECT_EQ(FindProject(-1), nullptr);
    EXPECT_EQ(FindProject(kProjectCount), nullptr);
    EXPECT_EQ(FindProject(-2), nullptr);
}

TEST(ProjectTable, PredividerTextFollowsTheRow) {
    EXPECT_EQ(PredividerTextFor(0), "1");
    EXPECT_EQ(PredividerTextFor(1), "256");
    EXPECT_EQ(PredividerTextFor(2), "64");
    EXPECT_EQ(PredividerTextFor(3), "128");
    EXPECT_EQ(PredividerTextFor(8), "1");
    EXPECT_EQ(PredividerTextFor(10), "1");
    // Without a row the text falls back to "1", while FindProject gives null.
    EXPECT_EQ(PredividerTextFor(-1), "1");
}

TEST(GateMultiplier, FixedRowsIgnoreThePredivider) {
    EXPECT_EQ(GateMultiplier(*FindProject(0), 100000), 25000);
    EXPECT_EQ(GateMultiplier(*FindProject(4), 1), 250000);
    EXPECT_EQ(GateMultiplier(*FindProject(7), 3), 64000);
    EXPECT_EQ(GateMultiplier(*FindProject(9), 100000), 25000);
}

TEST(GateMultiplier, PredividerRowsMultiplyAndCheckForOverflow) {
    for (int index : {kLedN, kLcdN}) {
        const TProjectInfo& row = *FindProject(index);
        EXPECT_EQ(GateMultiplier(row, 0), 0);
        EXPECT_EQ(GateMultiplier(row, 2), 50000);
        // The largest N that fits: one more gives 2147500000, past the 32-bit limit of 2147483647.
        EXPECT_EQ(GateMultiplier(row, 85899), 2147475000);
        try {
            GateMultiplier(row, 85900);
            ADD_FAILURE() << "85900 x 25000 did not overflow for row " << index;
        } catch (const TCalcError& e) {
            EXPECT_STREQ(e.what(), "Integer overflow");
        }
        EXPECT_THROW(GateMultiplier(row, 2147483647), TCalcError);
    }
}

} // namespace
} // namespace cadrimo
