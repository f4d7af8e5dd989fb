#include "cli/reading_warnings.h"

#include "calc/calc_error.h"
#include "calc/dropped_characters.h"
#include "calc/number_text.h"
#include "calc/run/request_fields.h"
#include "cli/one_line.h"

#include <array>
#include <charconv>
#include <iostream>
#include <utility>

namespace cadrimo {

namespace {

// The value as few digits as give it back exactly, never with an exponent.
std::string ValueText(double value) {
    std::array<char, 512> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    return {buffer.data(), result.ptr};
}

} // namespace

std::vector<TReadingWarning> ReadingWarnings(const TCalcRequest& request) {
    std::vector<TReadingWarning> warnings;
    for (const TRequestField& field : kRequestFields) {
        if (field.text == &TCalcRequest::predividerText) {
            continue;
        }
        const std::string& text = request.*field.text;
        // An empty crystal is never read: the run ends on its notice.
        if (text.empty() && field.text == &TCalcRequest::xtalText) {
            continue;
        }
        const std::string reason = DroppedCharacters(text);
        if (reason.empty()) {
            continue;
        }
        try {
            // The value the run itself reads, so that the warning cannot disagree with it.
            std::string line = "\"" + OneLine(text);
            line += "\" is read as ";
            line += ValueText(ReadNumberField(text));
            line += " (" + reason + ")";
            warnings.push_back({&field, std::move(line)});
        } catch (const TCalcError&) {
            // Too long to read at all: the run's error says so.
        }
    }
    return warnings;
}

void PrintReadingWarnings(const std::vector<TReadingWarning>& warnings) {
    for (const TReadingWarning& warning : warnings) {
        std::cerr << "cadrimo-calc: warning: --" << warning.field->option << ": " << warning.text
                  << '\n';
    }
}

} // namespace cadrimo
