/*
 * Keeps the constant table of selectable projects and answers lookups by selector index. A run
 * finds its row here, has the gate multiplier worked out from that row and the predivider ratio,
 * and then scales it by crystal and correction ratio into the count to search for. The LCD rows
 * carry zero coefficients because the LCD search has its formula built in.
 */
#include "calc/project_table.h"

#include "calc/calc_error.h"

#include <limits>

namespace cadrimo {

namespace {

// The second band of the two-band rows: only its gate multiplier differs between them.
constexpr TSecondBand UhfBand(std::int32_t KU) {
    // KU is 250 times the row's predivider text, for example 250 * 256 = 64000. It is fixed per
    // row, so a different ratio typed by the user does not change it.
    return TSecondBand{KU, 120, 7, 36};
}

using F = TProjectFamily;
using U = TIfUnit;

// clang-format off
constexpr std::array<TProjectInfo, kProjectCount> kTable{{
    // index, short name, label,
    //   family, K, K from N, A, B, C, D, E, G, second band, IF unit, predivider text
    {0, "All LED",
     "All LED     : 25 000 * Fx =  60*[7*(36 + 3*T1) + 6 + 3*T2] + 12 + 3*T3 + Z",
     F::Led, 25000, false, 60, 7, 36, 3, 6, 12, std::nullopt, U::TenHertz, "1"},
    {1, "VHF_UHF/256",
     "VHF_UHF/256 : 25 000 * Fx =   T*[7*(36 + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z",
     F::Led, 25000, false, 60, 7, 36, 3, 6, 12, UhfBand(64000), U::TenHertz, "256"},
    {2, "VHF_UHF/64",
     "VHF_UHF/64  : 25 000 * Fx =   T*[7*(36 + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z",
     F::Led, 25000, false, 60, 7, 36, 3, 6, 12, UhfBand(16000), U::TenHertz, "64"},
    {3, "VHF_UHF/128",
     "VHF_UHF/128 : 25 000 * Fx =   T*[7*(36 + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z",
     F::Led, 25000, false, 60, 7, 36, 3, 6, 12, UhfBand(32000), U::TenHertz, "128"},
    {4, "8 digit LED",
     "8 digit LED :250 000 * Fx = 255*[8*(36 + 3*T1) + 2 + 3*T2] + 19 + 3*T3 + Z",
     F::Led, 250000, false, 255, 8, 36, 3, 2, 19, std::nullopt, U::TenHertz, "1"},
    {5, "2 dot LED",
     "2 dot LED   : 25 000 * Fx =  60*[7*(42 + 3*T1) + 6 + 3*T2] + 12 + 3*T3 + Z",
     F::Led, 25000, false, 60, 7, 42, 3, 6, 12, std::nullopt, U::TenHertz, "1"},
    {6, "ATV 128",
     "ATV 128     : 32 000 * Fx =  60*[7*(36 + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z",
     F::Led, 32000, false, 60, 7, 36, 3, 6, 12, std::nullopt, U::OneKiloHertz, "1"},
    {7, "ATV 256",
     "ATV 256     : 64 000 * Fx =  60*[7*(36 + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z",
     F::Led, 64000, false, 60, 7, 36, 3, 6, 12, std::nullopt, U::OneKiloHertz, "1"},
    {8, "LED:N",
     "LED:N       : N*250(0)*Fx =  60*[7*(36 + 3*T1) + 6 + 3*T2] + 12 + 3*T3 + Z",
     F::Led, 25000, true, 60, 7, 36, 3, 6, 12, std::nullopt, U::TenHertz, "1"},
    {9, "All LCD",
     "All LCD     : 25 000 * Fx =  T3*[T2*(4 + 9*T1) + 4]+  5 + 9*T4 + Z",
     F::Lcd, 25000, false, 0, 0, 0, 0, 0, 0, std::nullopt, U::TenHertz, "1"},
    {10, "LCD:N",
     "LCD:N       : N*250(0)*Fx =  T3*[T2*(4 + 9*T1) + 4]+  5 + 9*T4 + Z",
     F::Lcd, 25000, true, 0, 0, 0, 0, 0, 0, std::nullopt, U::TenHertz, "1"},
}};
// clang-format on

} // namespace

const std::array<TProjectInfo, kProjectCount>& ProjectTable() {
    return kTable;
}

const TProjectInfo* FindProject(int index) {
    if (index < 0 || index >= kProjectCount) {
        return nullptr;
    }
    // Position in the table is the selector index, so rows must stay in index order. The table is
    // static, so the pointer stays valid for the whole program.
    return &kTable[static_cast<std::size_t>(index)];
}

std::int32_t GateMultiplier(const TProjectInfo& row, std::int32_t N) {
    if (!row.kFromPredivider) {
        // N has no effect on these rows.
        return row.K;
    }
    // Widened before multiplying, because overflow in 32-bit signed arithmetic is undefined. N =
    // 85899 gives 2147475000 and fits; 85900 gives 2147500000 and throws.
    const std::int64_t product = static_cast<std::int64_t>(N) * 25000;
    if (product > std::numeric_limits<std::int32_t>::max() ||
        product < std::numeric_limits<std::int32_t>::min()) {
        throw TCalcError(kIntegerOverflow);
    }
    return static_cast<std::int32_t>(product);
}

std::string_view PredividerTextFor(int index) {
    const TProjectInfo* row = FindProject(index);
    // The view refers to a string literal either way, so it outlives the call.
    return row ? row->predividerText : std::string_view("1");
}

} // namespace cadrimo
