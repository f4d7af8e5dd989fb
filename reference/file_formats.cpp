/*
 * Builds the text of the include files in memory and returns it as strings. Each file's function
 * collects bare lines and passes them to Lines, which alone adds the line ends.
 */
#include "reference/file_formats.h"

#include "reference/run_numbers.h"

#include <array>
#include <cstdio>
#include <locale.h>

namespace cadrimo::reference {

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

namespace {

// printf's fixed notation with the C locale's point, whatever the process locale is.
std::string FormatIf(long double value) {
    // Made once and kept; uselocale switches only the calling thread, whose locale is put back
    // below.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t previous = uselocale(cLocale);
    std::array<char, 400> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%9.6Lf", value);
    uselocale(previous);
    return buffer.data();
}

} // namespace

std::string IfTableFile(double ifMHz, TIfUnit unit) {
    std::uint32_t V = 0;
    long double shown = 0;
    if (unit == TIfUnit::OneKiloHertz) {
        // Divided as a double before widening, so V and the shown IF carry the same rounding.
        const double hundreds = ifMHz / 100;
        V = Rounded(static_cast<long double>(hundreds) * 100000);
        shown = static_cast<long double>(hundreds) * 100;
    } else {
        V = Rounded(static_cast<long double>(ifMHz) * 100000);
        shown = ifMHz;
    }
    std::vector<std::string> lines{"; IF: " + FormatIf(shown)};
    // Highest byte first: V = 455000 is hex 06F158 and gives 06h, F1h, 58h. Bits above the lowest
    // 24 are dropped.
    for (int shift : {16, 8, 0}) {
        std::array<char, 8> pair{};
        std::snprintf(pair.data(), pair.size(), "%02X", (V >> shift) & 0xFFu);
        lines.push_back(kRetlwHead + pair.data() + "h");
    }
    return Lines(lines);
}

// Names count from 1: prefix "T" with 161 and 175 gives T1 as .161 and T2 as .175. No values give
// an empty text.
std::string EquFile(const std::string& prefix, const std::vector<int>& values) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < values.size(); ++i) {
        lines.push_back(std::string(prefix)
                            .append(std::to_string(i + 1))
                            .append(kEquMiddle)
                            .append(std::to_string(values[i])));
    }
    return Lines(lines);
}

// Z = 0 gives an empty text; Z must not be negative, as the cast would make it a huge count.
std::string NopFile(int Z) {
    return Lines(std::vector<std::string>(static_cast<std::size_t>(Z), kNopLine));
}

} // namespace cadrimo::reference
