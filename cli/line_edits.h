#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace cadrimo {

// The lines of a text as views into it, each with its line feed (a last line may have none, and
// so differs from the same text with one). The text must outlive it.
class TTextLines {
public:
    explicit TTextLines(std::string_view text);

    std::size_t size() const { return starts_.size() - 1; }
    std::string_view operator[](std::size_t i) const {
        return text_.substr(starts_[i], starts_[i + 1] - starts_[i]);
    }
    bool Same(std::size_t i, const TTextLines& other, std::size_t j) const {
        return hashes_[i] == other.hashes_[j] && (*this)[i] == other[j];
    }

private:
    std::string_view text_;
    std::vector<std::size_t> starts_; // and the text's end
    std::vector<std::uint32_t> hashes_;
};

enum class TEdit : unsigned char { Common, Delete, Add };

// The edits that turn `from` into `to`, one for each line kept, deleted or added, each run of
// changes with its deletions before its additions, as diff -u shows them. The lines kept are a
// longest common subsequence, found in space linear in the lines (Hirschberg's method), unless
// the lines between the texts' common start and end make more pairs than a diff may take the
// time to compare: those are then deleted and added whole.
std::vector<TEdit> LineEdits(const TTextLines& from, const TTextLines& to);

} // namespace cadrimo
