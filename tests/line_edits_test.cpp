// The edit scripts --diff shows: valid, shortest, deletions first, against a plain table of
// longest common subsequences.
#include "cli/line_edits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace cadrimo {
namespace {

// The length of a longest common subsequence of the lines, by the full table.
std::size_t CommonLines(const TTextLines& a, const TTextLines& b) {
    std::vector<std::vector<std::size_t>> table(a.size() + 1,
                                                std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            table[i][j] = a[i - 1] == b[j - 1] ? table[i - 1][j - 1] + 1
                                               : std::max(table[i - 1][j], table[i][j - 1]);
        }
    }
    return table[a.size()][b.size()];
}

// Checks that `edits` turn `from` into `to` and returns how many lines they keep.
std::size_t ExpectTurnsInto(const std::string& from, const std::string& to,
                            const std::vector<TEdit>& edits) {
    const TTextLines a(from);
    const TTextLines b(to);
    std::size_t i = 0;
    std::size_t j = 0;
    std::size_t kept = 0;
    for (std::size_t e = 0; e < edits.size(); ++e) {
        if (edits[e] == TEdit::Common) {
            EXPECT_TRUE(i < a.size() && j < b.size() && a[i] == b[j]) << "line " << e;
            ++i, ++j, ++kept;
        } else if (edits[e] == TEdit::Delete) {
            EXPECT_FALSE(e > 0 && edits[e - 1] == TEdit::Add) << "a deletion after an addition";
            ++i;
        } else {
            ++j;
        }
    }
    EXPECT_EQ(i, a.size());
    EXPECT_EQ(j, b.size());
    return kept;
}

TEST(LineEdits, KeepALongestCommonSubsequenceDeletionsFirst) {
    std::vector<std::pair<std::string, std::string>> pairs = {
        {"", ""},
        {"", "a\nb\n"},
        {"a\nb\n", ""},
        {"a\nb", "a\nb\n"}, // a last line without its line feed differs
        {"a\nb\na\nb\na\n", "b\na\nb\n"},
        {"x\n", "a\nx\nb\nx\n"},
        {"a\nb\nc\nd\ne\n", "e\nd\nc\nb\na\n"},
        {"\n\n\n\n", "a\n\nb\n"},
    };
    std::mt19937 random(33);
    for (int n = 0; n < 400; ++n) {
        std::string texts[2];
        for (std::string& text : texts) {
            for (std::size_t lines = random() % 24; lines > 0; --lines) {
                text += "abc"[random() % 3];
                text += random() % 5 == 0 ? "" : "\n";
            }
        }
        pairs.emplace_back(texts[0], texts[1]);
    }
    for (const auto& [from, to] : pairs) {
        const TTextLines a(from);
        const TTextLines b(to);
        EXPECT_EQ(ExpectTurnsInto(from, to, LineEdits(a, b)), CommonLines(a, b))
            << "from \"" << from << "\" to \"" << to << "\"";
    }
}

// Too many pairs of lines to compare: still a script that turns one into the other, keeping
// the common start and end.
TEST(LineEdits, PastTheCostCapStillTurnOneIntoTheOther) {
    std::string from = "start\n";
    std::string to = "start\n";
    for (int i = 0; i < 20000; ++i) {
        from += "old " + std::to_string(i) + "\n";
        to += "new " + std::to_string(i) + "\n";
    }
    from += "end\n";
    to += "end\n";
    const std::vector<TEdit> edits = LineEdits(TTextLines(from), TTextLines(to));
    EXPECT_EQ(ExpectTurnsInto(from, to, edits), 2U);
}

} // namespace
} // namespace cadrimo
