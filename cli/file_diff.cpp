#include "cli/file_diff.h"

#include "cli/line_edits.h"
#include "cli/one_line.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace cadrimo {

namespace {

constexpr std::size_t kContext = 3;

// "start,count" as diff -u gives it: the count left out where it is 1, and the line before the
// range where it is empty.
std::string Range(std::size_t first, std::size_t count) {
    if (count == 1) {
        return std::to_string(first);
    }
    return std::to_string(count == 0 ? first - 1 : first) + "," + std::to_string(count);
}

// A line of a file with its mark, its control bytes escaped; one without a line feed is the
// last and says so.
void AppendLine(char mark, std::string_view line, std::string& out) {
    out += mark;
    if (!line.empty() && line.back() == '\n') {
        out += OneLine(line.substr(0, line.size() - 1));
        out += '\n';
    } else {
        out += OneLine(line);
        out += "\n\\ No newline at end of file\n";
    }
}

// Where a hunk's lines start in each text: the lines of each before its first edit.
struct TPosition {
    std::size_t from = 0;
    std::size_t to = 0;

    void Pass(TEdit edit) {
        from += edit != TEdit::Add ? 1 : 0;
        to += edit != TEdit::Delete ? 1 : 0;
    }
};

void AppendHunk(const std::vector<TEdit>& edits, std::size_t begin, std::size_t end, TPosition at,
                const TTextLines& from, const TTextLines& to, std::string& out) {
    const TPosition first = at;
    std::string body;
    for (std::size_t i = begin; i < end; ++i) {
        const TEdit edit = edits[i];
        if (edit == TEdit::Add) {
            AppendLine('+', to[at.to], body);
        } else {
            AppendLine(edit == TEdit::Common ? ' ' : '-', from[at.from], body);
        }
        at.Pass(edit);
    }
    out += "@@ -" + Range(first.from + 1, at.from - first.from) + " +" +
           Range(first.to + 1, at.to - first.to) + " @@\n" + body;
}

// The end of the hunk whose first change is `change`: changes at most twice the context apart
// share one hunk.
std::size_t HunkEnd(const std::vector<TEdit>& edits, std::size_t change) {
    std::size_t lastChange = change;
    for (std::size_t j = change; j < edits.size() && j <= lastChange + 2 * kContext + 1; ++j) {
        if (edits[j] != TEdit::Common) {
            lastChange = j;
        }
    }
    return std::min(edits.size(), lastChange + 1 + kContext);
}

} // namespace

std::string UnifiedDiff(const std::string& oldLabel, const std::optional<std::string>& oldBytes,
                        const std::string& newLabel, const std::string& newBytes) {
    const std::string_view oldText = oldBytes ? std::string_view(*oldBytes) : std::string_view();
    if (oldBytes && oldText == newBytes) {
        return {};
    }
    const TTextLines from(oldText);
    const TTextLines to(newBytes);
    const std::vector<TEdit> edits = LineEdits(from, to);
    std::string out = "--- " + (oldBytes ? OneLineName(oldLabel) : std::string("/dev/null")) +
                      "\n+++ " + OneLineName(newLabel) + "\n";
    TPosition at;
    std::size_t i = 0;
    while (true) {
        const auto change = std::find_if(edits.begin() + static_cast<std::ptrdiff_t>(i),
                                         edits.end(), [](TEdit e) { return e != TEdit::Common; });
        if (change == edits.end()) {
            break;
        }
        const auto changeAt = static_cast<std::size_t>(change - edits.begin());
        const std::size_t begin = changeAt >= kContext ? changeAt - kContext : 0;
        const std::size_t end = HunkEnd(edits, changeAt);
        for (; i < begin; ++i) {
            at.Pass(edits[i]);
        }
        AppendHunk(edits, begin, end, at, from, to, out);
        for (; i < end; ++i) {
            at.Pass(edits[i]);
        }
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
