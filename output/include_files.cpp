#include "output/include_files.h"

#include "calc/count_rounding.h"
#include "calc/extended_product.h"
#include "output/fixed_text.h"

namespace cadrimo {

namespace {

std::string EquLine(const std::string& name, int value) {
    // The point marks the number as decimal for the PIC assembler.
    return name + "          equ       ." + std::to_string(value);
}

// "%9.6f" of the exact value, independent of the process locale.
std::string NineWideSixDecimals(const TExtended& value) {
    std::string text = FixedSixDecimals(value);
    // Pads only: 5.5 gives "5.500000" and gets one space, while 10.75 fills nine places and longer
    // text stays whole.
    if (text.size() < 9) {
        text.insert(0, 9 - text.size(), ' ');
    }
    return text;
}

std::string HexPair(unsigned byte) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[(byte >> 4) & 0xF], kDigits[byte & 0xF]};
}

// The IF in the table's unit: MHz, or hundreds of MHz (held as a double) for the 1 kHz unit.
double StoredIf(double ifMHz, TIfUnit unit) {
    // The division may round, and the count is taken from this rounded double, not from ifMHz.
    return unit == TIfUnit::OneKiloHertz ? ifMHz / 100 : ifMHz;
}

// value x factor, rounded once to the extended format.
TExtended ExtendedTimes(double value, std::int64_t factor) {
    return ExtendedProduct(ToExtended(value), ToExtended(factor));
}

} // namespace

std::uint32_t ScaledIf(double ifMHz, TIfUnit unit) {
    return RoundToCount(ExtendedTimes(StoredIf(ifMHz, unit), 100000));
}

std::vector<std::string> IfTableLines(const TLineSource& source) {
    const std::uint32_t V = ScaledIf(source.ifMHz, source.ifUnit);
    // The 1 kHz unit shows the IF it stores, multiplied back.
    const double stored = StoredIf(source.ifMHz, source.ifUnit);
    const TExtended shown =
        source.ifUnit == TIfUnit::OneKiloHertz ? ExtendedTimes(stored, 100) : ToExtended(stored);
    std::vector<std::string> lines{"; IF: " + NineWideSixDecimals(shown)};
    for (int shift : {16, 8, 0}) {
        lines.push_back("           retlw      0" + HexPair((V >> shift) & 0xFF) + "h");
    }
    return lines;
}

std::vector<std::string> LedTimingLines(const TLineSource& source) {
    const TTimingSet& set = source.set;
    const std::string prefix = source.twoBand ? "XT" : "T";
    return {EquLine(prefix + "1", set.T1), EquLine(prefix + "2", set.T2),
            EquLine(prefix + "3", set.T3)};
}

std::vector<std::string> SecondBandLines(const TLineSource& source) {
    const TTimingSet& set = source.set;
    return {EquLine("AT1", set.T1), EquLine("AT2", set.T2), EquLine("AT3", set.T3)};
}

std::vector<std::string> LcdTimingLines(const TLineSource& source) {
    const TTimingSet& set = source.set;
    return {EquLine("T1", set.T1), EquLine("T2", set.T2), EquLine("T3", set.T3),
            EquLine("T4", set.T4)};
}

std::vector<std::string> DelayLines(const TLineSource& source) {
    return std::vector<std::string>(source.set.Z, "          nop");
}

} // namespace cadrimo
