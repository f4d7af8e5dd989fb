/*
 * Converts between raw fuzz bytes and a calculation request. Decoding accepts any input, while
 * encoding throws std::invalid_argument for a request the layout cannot hold. Both go through
 * Fields for the order of the texts and share the escape and length rules, so a change to one side
 * needs the same change in the other.
 */
#include "fuzz/fuzz_input.h"

#include <array>
#include <stdexcept>

namespace cadrimo::fuzzing {

namespace {

constexpr char kEscape = '\\';
// Any byte but the escape ends a text after it; this one reads well in a hex dump.
constexpr char kTextEnd = ';';

// Reads forward over bytes it does not own, which must outlive it.
class TInputReader {
public:
    TInputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool AtEnd() const { return pos_ == size_; }

    // There is no bounds check: callers test AtEnd first.
    char Next() { return static_cast<char>(data_[pos_++]); }

    std::string Text() {
        std::string text;
        while (text.size() < kMaxFuzzTextLength && !AtEnd()) {
            const char c = Next();
            // The order of the tests matters, since Next consumes a byte. A backslash and ";" end
            // the text with both consumed, a doubled one falls through and adds a single
            // backslash, and a lone one at the very end is kept because AtEnd stops the test.
            if (c == kEscape && !AtEnd() && Next() != kEscape) {
                break;
            }
            text += c;
        }
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// This order is part of the input format: changing it gives existing inputs another meaning. The
// pointers lead into `request` and last no longer than it does.
std::array<std::string*, 7> Fields(TCalcRequest& request) {
    return {&request.xtalText,     &request.ifText,       &request.predividerText,
            &request.expectedText, &request.observedText, &request.expectedUText,
            &request.observedUText};
}

} // namespace

TCalcRequest DecodeRequest(const std::uint8_t* data, std::size_t size) {
    TInputReader in(data, size);
    TCalcRequest request;
    request.projectIndex = kLowestFuzzIndex;
    request.decimalSeparator = '.';
    if (!in.AtEnd()) {
        // The cast keeps the remainder from being negative. Byte 14 gives index 12, and byte 15
        // wraps round to -2.
        request.projectIndex += static_cast<unsigned char>(in.Next()) % kFuzzIndexCount;
    }
    if (!in.AtEnd() && (static_cast<unsigned char>(in.Next()) & 1) != 0) {
        request.decimalSeparator = ',';
    }
    for (std::string* field : Fields(request)) {
        *field = in.Text();
    }
    return request;
}

std::string EncodeRequest(const TCalcRequest& request) {
    const int index = request.projectIndex - kLowestFuzzIndex;
    if (index < 0 || index >= kFuzzIndexCount) {
        throw std::invalid_argument("project index outside the fuzz input's range");
    }
    std::string input;
    input += static_cast<char>(index);
    input += request.decimalSeparator == ',' ? '\1' : '\0';
    // Fields needs a request it may change, so a copy stands in for the const one.
    TCalcRequest copy = request;
    for (const std::string* field : Fields(copy)) {
        if (field->size() > kMaxFuzzTextLength) {
            throw std::invalid_argument("field text longer than a fuzz input holds");
        }
        // Doubling adds bytes to the input but not to the text, so the length limit applies to the
        // text before escaping.
        for (char c : *field) {
            input += c;
            if (c == kEscape) {
                input += kEscape;
            }
        }
        // A text of full length ends by itself; an end mark would read as an empty next text.
        if (field->size() < kMaxFuzzTextLength) {
            input += kEscape;
            input += kTextEnd;
        }
    }
    return input;
}

} // namespace cadrimo::fuzzing
