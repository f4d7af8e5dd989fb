#include "cli/line_edits.h"

#include <algorithm>

namespace cadrimo {

namespace {

// About a second's comparisons: the most pairs of lines a diff compares before it gives up on
// the shortest edit script.
constexpr std::size_t kMostPairs = std::size_t{1} << 28;

std::uint32_t HashOf(std::string_view line) {
    std::uint32_t hash = 2166136261U; // FNV-1a
    for (const char c : line) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619U;
    }
    return hash;
}

// A range of lines of each text, [fromBegin, fromEnd) and [toBegin, toEnd).
struct TRanges {
    std::size_t fromBegin, fromEnd, toBegin, toEnd;

    std::size_t FromSize() const { return fromEnd - fromBegin; }
    std::size_t ToSize() const { return toEnd - toBegin; }
};

class TEditScript {
public:
    TEditScript(const TTextLines& from, const TTextLines& to)
        : from_(from), to_(to), forward_(to.size() + 1), backward_(to.size() + 1) {}

    void Solve(TRanges r);
    void Replace(TRanges r) {
        Append(TEdit::Delete, r.FromSize());
        Append(TEdit::Add, r.ToSize());
    }
    std::size_t StripCommonEnds(TRanges& r);
    void Append(TEdit edit, std::size_t count) { edits.insert(edits.end(), count, edit); }

    std::vector<TEdit> edits;

private:
    void SolveOneLine(TRanges r);
    std::size_t Split(TRanges r, std::size_t middle);
    void ForwardRow(TRanges r);
    void BackwardRow(TRanges r);
    bool Same(std::size_t i, std::size_t j) const { return from_.Same(i, to_, j); }

    const TTextLines& from_;
    const TTextLines& to_;
    // The lengths of the longest common subsequences of one half of the `from` lines with each
    // start (forward) and each end (backward) of the `to` lines.
    std::vector<std::uint32_t> forward_;
    std::vector<std::uint32_t> backward_;
};

// Appends the common start of `r` and drops it and the common end from `r`; returns the length
// of the end, which the caller appends once it has solved the rest.
std::size_t TEditScript::StripCommonEnds(TRanges& r) {
    while (r.fromBegin < r.fromEnd && r.toBegin < r.toEnd && Same(r.fromBegin, r.toBegin)) {
        edits.push_back(TEdit::Common);
        ++r.fromBegin;
        ++r.toBegin;
    }
    std::size_t end = 0;
    while (r.fromBegin < r.fromEnd && r.toBegin < r.toEnd && Same(r.fromEnd - 1, r.toEnd - 1)) {
        --r.fromEnd;
        --r.toEnd;
        ++end;
    }
    return end;
}

// Hirschberg's halves one after the other, from a stack rather than by recursion: each range
// leaves its common end, to be appended once the ranges before it are solved.
void TEditScript::Solve(TRanges all) {
    struct TStep {
        TRanges ranges;
        std::size_t commonLines = 0; // a step that appends these instead
    };
    std::vector<TStep> steps{{all}};
    while (!steps.empty()) {
        const TStep step = steps.back();
        steps.pop_back();
        if (step.commonLines != 0) {
            Append(TEdit::Common, step.commonLines);
            continue;
        }
        TRanges r = step.ranges;
        const std::size_t end = StripCommonEnds(r);
        if (end != 0) {
            steps.push_back({{}, end});
        }
        if (r.FromSize() == 0 || r.ToSize() == 0) {
            Replace(r);
        } else if (r.FromSize() == 1) {
            SolveOneLine(r);
        } else {
            const std::size_t middle = r.fromBegin + r.FromSize() / 2;
            const std::size_t split = Split(r, middle);
            steps.push_back({{middle, r.fromEnd, split, r.toEnd}});
            steps.push_back({{r.fromBegin, middle, r.toBegin, split}});
        }
    }
}

// One old line: kept where the new lines hold it.
void TEditScript::SolveOneLine(TRanges r) {
    for (std::size_t j = r.toBegin; j < r.toEnd; ++j) {
        if (Same(r.fromBegin, j)) {
            Append(TEdit::Add, j - r.toBegin);
            edits.push_back(TEdit::Common);
            Append(TEdit::Add, r.toEnd - j - 1);
            return;
        }
    }
    Replace(r);
}

// Where the `to` lines of `r` part between its `from` lines before `middle` and from it on, in
// a longest common subsequence: the first such place.
std::size_t TEditScript::Split(TRanges r, std::size_t middle) {
    ForwardRow({r.fromBegin, middle, r.toBegin, r.toEnd});
    BackwardRow({middle, r.fromEnd, r.toBegin, r.toEnd});
    const std::size_t width = r.ToSize();
    std::size_t best = 0;
    for (std::size_t j = 1; j <= width; ++j) {
        if (forward_[j] + backward_[width - j] > forward_[best] + backward_[width - best]) {
            best = j;
        }
    }
    return r.toBegin + best;
}

void TEditScript::ForwardRow(TRanges r) {
    const std::size_t width = r.ToSize();
    std::fill(forward_.begin(), forward_.begin() + static_cast<std::ptrdiff_t>(width + 1), 0);
    for (std::size_t i = r.fromBegin; i < r.fromEnd; ++i) {
        std::uint32_t diagonal = 0;
        for (std::size_t j = 1; j <= width; ++j) {
            const std::uint32_t above = forward_[j];
            forward_[j] =
                Same(i, r.toBegin + j - 1) ? diagonal + 1 : std::max(above, forward_[j - 1]);
            diagonal = above;
        }
    }
}

void TEditScript::BackwardRow(TRanges r) {
    const std::size_t width = r.ToSize();
    std::fill(backward_.begin(), backward_.begin() + static_cast<std::ptrdiff_t>(width + 1), 0);
    for (std::size_t i = r.fromEnd; i > r.fromBegin; --i) {
        std::uint32_t diagonal = 0;
        for (std::size_t k = 1; k <= width; ++k) {
            const std::uint32_t above = backward_[k];
            backward_[k] =
                Same(i - 1, r.toEnd - k) ? diagonal + 1 : std::max(above, backward_[k - 1]);
            diagonal = above;
        }
    }
}

// Each run of changes with its deletions first.
void DeletionsFirst(std::vector<TEdit>& edits) {
    std::size_t i = 0;
    while (i < edits.size()) {
        if (edits[i] == TEdit::Common) {
            ++i;
            continue;
        }
        const auto begin = edits.begin() + static_cast<std::ptrdiff_t>(i);
        const auto end = std::find(begin, edits.end(), TEdit::Common);
        const auto deletions = std::count(begin, end, TEdit::Delete);
        std::fill(begin, begin + deletions, TEdit::Delete);
        std::fill(begin + deletions, end, TEdit::Add);
        i = static_cast<std::size_t>(end - edits.begin());
    }
}

} // namespace

TTextLines::TTextLines(std::string_view text) : text_(text) {
    std::size_t at = 0;
    while (at < text.size()) {
        starts_.push_back(at);
        const std::size_t end = text.find('\n', at);
        at = end == std::string_view::npos ? text.size() : end + 1;
        hashes_.push_back(HashOf(text.substr(starts_.back(), at - starts_.back())));
    }
    starts_.push_back(text.size());
}

std::vector<TEdit> LineEdits(const TTextLines& from, const TTextLines& to) {
    TEditScript script(from, to);
    TRanges all{0, from.size(), 0, to.size()};
    const std::size_t end = script.StripCommonEnds(all);
    if (all.ToSize() != 0 && all.FromSize() > kMostPairs / all.ToSize()) {
        script.Replace(all);
    } else {
        script.Solve(all);
    }
    script.Append(TEdit::Common, end);
    DeletionsFirst(script.edits);
    return std::move(script.edits);
}

} // namespace cadrimo
