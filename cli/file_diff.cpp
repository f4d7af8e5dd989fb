/*
 * Builds a unified diff of two texts held in memory. Both are split into lines, dtl finds the
 * edits between them, and the edits are cut into hunks with three lines of context, each hunk
 * numbered by counting the edits before it. A missing final line feed is carried inside the line's
 * own text, so splitting, comparing and printing must agree on that mark.
 */
#include "cli/file_diff.h"

#include <dtl/dtl.hpp>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace cadrimo {

namespace {

constexpr std::size_t kContext = 3;

enum class TEdit { Common, Delete, Add };

// A line without its line feed; a last line that has none ends in a line feed instead, so that
// it differs from the same text with one.
struct TLine {
    TEdit edit;
    std::string text;

    bool WithoutNewline() const { return !text.empty() && text.back() == '\n'; }
};

// "a\nb" gives "a" and "b\n", "a\n" gives just "a", and empty text gives no lines. A stored line
// feed can therefore only be the mark of an unfinished last line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at) + '\n');
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The edits that turn one text into the other, line by line, each run of changes with its
// deletions before its additions, as diff -u shows them.
std::vector<TLine> LineEdits(const std::string& oldText, const std::string& newText) {
    const std::vector<std::string> oldLines = SplitLines(oldText);
    const std::vector<std::string> newLines = SplitLines(newText);
    dtl::Diff<std::string, std::vector<std::string>> diff(oldLines, newLines);
    diff.compose();
    std::vector<TLine> edits;
    // Additions wait here until the next common line, which lets later deletions of the same run
    // go ahead of them.
    std::vector<TLine> added;
    for (const auto& [text, info] : diff.getSes().getSequence()) {
        if (info.type == dtl::SES_ADD) {
            added.push_back({TEdit::Add, text});
        } else if (info.type == dtl::SES_DELETE) {
            edits.push_back({TEdit::Delete, text});
        } else {
            edits.insert(edits.end(), added.begin(), added.end());
            added.clear();
            edits.push_back({TEdit::Common, text});
        }
    }
    // Additions at the end of the text have no common line after them to release them.
    edits.insert(edits.end(), added.begin(), added.end());
    return edits;
}

// "start,count" as diff -u gives it: the count left out where it is 1, and the line before the
// range where it is empty.
std::string Range(std::size_t first, std::size_t count) {
    if (count == 1) {
        return std::to_string(first);
    }
    return std::to_string(count == 0 ? first - 1 : first) + "," + std::to_string(count);
}

// Shows a carriage return as \r, without which lines that differ only in their endings would look
// the same.
std::string Visible(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        if (c == '\r') {
            shown += "\\r";
        } else {
            shown += c;
        }
    }
    return shown;
}

void AppendHunk(const std::vector<TLine>& edits, std::size_t begin, std::size_t end,
                std::string& out) {
    std::size_t oldFirst = 1;
    std::size_t newFirst = 1;
    // Added lines do not exist in the old text and deleted ones not in the new, so each side
    // counts only its own.
    for (std::size_t i = 0; i < begin; ++i) {
        oldFirst += edits[i].edit != TEdit::Add ? 1 : 0;
        newFirst += edits[i].edit != TEdit::Delete ? 1 : 0;
    }
    std::size_t oldCount = 0;
    std::size_t newCount = 0;
    std::string body;
    for (std::size_t i = begin; i < end; ++i) {
        const TLine& line = edits[i];
        oldCount += line.edit != TEdit::Add ? 1 : 0;
        newCount += line.edit != TEdit::Delete ? 1 : 0;
        body += line.edit == TEdit::Common ? ' ' : line.edit == TEdit::Delete ? '-' : '+';
        if (line.WithoutNewline()) {
            body += Visible(line.text.substr(0, line.text.size() - 1)) +
                    "\n\\ No newline at end of file\n";
        } else {
            body += Visible(line.text) + "\n";
        }
    }
    out += "@@ -" + Range(oldFirst, oldCount) + " +" + Range(newFirst, newCount) + " @@\n" + body;
}

} // namespace

std::string UnifiedDiff(const std::string& oldLabel, const std::optional<std::string>& oldBytes,
                        const std::string& newLabel, const std::string& newBytes) {
    const std::string oldText = oldBytes.value_or("");
    // A missing old file is not the same as an empty one: it still gets the two header lines, even
    // when the new text is empty.
    if (oldBytes && oldText == newBytes) {
        return {};
    }
    const std::vector<TLine> edits = LineEdits(oldText, newBytes);
    std::string out =
        "--- " + (oldBytes ? oldLabel : std::string("/dev/null")) + "\n+++ " + newLabel + "\n";
    std::size_t i = 0;
    while (i < edits.size()) {
        while (i < edits.size() && edits[i].edit == TEdit::Common) {
            ++i;
        }
        if (i == edits.size()) {
            break;
        }
        const std::size_t begin = i >= kContext ? i - kContext : 0;
        // Changes at most twice the context apart share one hunk.
        std::size_t lastChange = i;
        // The limit moves on with each change found. After a change at 10, one at 17 has six
        // common lines between and joins; one at 18 starts a new hunk.
        for (std::size_t j = i; j < edits.size() && j <= lastChange + 2 * kContext + 1; ++j) {
            if (edits[j].edit != TEdit::Common) {
                lastChange = j;
            }
        }
        const std::size_t end = std::min(edits.size(), lastChange + 1 + kContext);
        AppendHunk(edits, begin, end, out);
        // Hunks cannot overlap: with changes at 10 and 18, this one stops before 14 and the next
        // begins at 15.
        i = end;
    }
    return out;
}

// Drops every carriage return, not just those before a line feed; identical texts give false.
bool DiffersInLineEndingsOnly(const std::string& a, const std::string& b) {
    const auto withoutCr = [](std::string text) {
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return text;
    };
    return a != b && withoutCr(a) == withoutCr(b);
}

} // namespace cadrimo
