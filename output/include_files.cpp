/*
 * Turns an IF and timing sets into assembler lines and hands them to the folder. The line builders
 * only make text; the writers pass it on under fixed file names, and the folder's mode decides
 * whether it is printed, compared or written. The count and the IF shown beside it both start from
 * the same stored value.
 */
#include "output/include_files.h"

#include "calc/count_rounding.h"
#include "calc/extended_product.h"
#include "output/fixed_text.h"
#include "output/include_folder.h"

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

std::vector<std::string> IfTableLines(double ifMHz, TIfUnit unit) {
    const std::uint32_t V = ScaledIf(ifMHz, unit);
    // The 1 kHz unit shows the IF it stores, multiplied back.
    const double stored = StoredIf(ifMHz, unit);
    const TExtended shown =
        unit == TIfUnit::OneKiloHertz ? ExtendedTimes(stored, 100) : ToExtended(stored);
    std::vector<std::string> lines{"; IF: " + NineWideSixDecimals(shown)};
    // Highest byte first, low 24 bits only: 10.75 MHz in the 10 Hz unit gives 1075000, or 106738
    // in hex, hence 010h, 067h and 038h. The leading 0 keeps a byte such as B0h from being read as
    // a name.
    for (int shift : {16, 8, 0}) {
        lines.push_back("           retlw      0" + HexPair((V >> shift) & 0xFF) + "h");
    }
    return lines;
}

std::vector<std::string> LedTimingLines(const TTimingSet& set, bool twoBand) {
    const std::string prefix = twoBand ? "XT" : "T";
    return {EquLine(prefix + "1", set.T1), EquLine(prefix + "2", set.T2),
            EquLine(prefix + "3", set.T3)};
}

std::vector<std::string> SecondBandLines(const TTimingSet& set) {
    return {EquLine("AT1", set.T1), EquLine("AT2", set.T2), EquLine("AT3", set.T3)};
}

std::vector<std::string> LcdTimingLines(const TTimingSet& set) {
    return {EquLine("T1", set.T1), EquLine("T2", set.T2), EquLine("T3", set.T3),
            EquLine("T4", set.T4)};
}

std::vector<std::string> DelayLines(const TTimingSet& set) {
    // The delay is as long as the count of lines; a Z of 0 gives none.
    return std::vector<std::string>(set.Z, "          nop");
}

void WriteIfTable(double ifMHz, TIfUnit unit, TIncludeFolder& folder) {
    const std::vector<std::string> lines = IfTableLines(ifMHz, unit);
    folder.Write(kIfTableFile, lines);
}

void WriteLedTimingFiles(const TTimingSet& set, bool twoBand, TIncludeFolder& folder) {
    // Two separate writes: if the second throws, the first file stays as written.
    folder.Write(kLedTimingFile, LedTimingLines(set, twoBand));
    folder.Write(kLedDelayFile, DelayLines(set));
}

void WriteSecondBandFile(const TTimingSet& set, TIncludeFolder& folder) {
    folder.Write(kSecondBandFile, SecondBandLines(set));
}

void WriteLcdTimingFiles(const TTimingSet& set, TIncludeFolder& folder) {
    folder.Write(kLcdTimingFile, LcdTimingLines(set));
    folder.Write(kLcdDelayFile, DelayLines(set));
}

} // namespace cadrimo
