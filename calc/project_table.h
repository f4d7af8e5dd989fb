#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace cadrimo {

enum class TProjectFamily { Led, Lcd };

// The unit in which the firmware's IF table holds the IF.
enum class TIfUnit { TenHertz, OneKiloHertz };

// The second (UHF) band of the two-band projects.
struct TSecondBand {
    // KU: the band's gate multiplier (its count per MHz of crystal); AU, BU, CU: the
    // coefficients of its formula, AU x (BU x (3 x T1 + CU) + 6 + 3 x T2) + 12 + 3 x T3 + Z.
    std::int32_t KU, AU, BU, CU;
};

struct TProjectInfo {
    int index;
    std::string_view shortName;
    std::string_view label;
    TProjectFamily family;
    std::int32_t K;                // gate multiplier; ignored when kFromPredivider
    bool kFromPredivider;          // K is N x 25000 (LED:N, LCD:N)
    std::int32_t A, B, C, D, E, G; // LED formula coefficients
    std::optional<TSecondBand> secondBand;
    TIfUnit ifUnit;
    std::string_view predividerText;

    bool IsTwoBand() const { return secondBand.has_value(); }
};

inline constexpr int kProjectCount = 11;
inline constexpr int kAllLed = 0;
inline constexpr int kLedN = 8;
inline constexpr int kAllLcd = 9;
inline constexpr int kLcdN = 10;

const std::array<TProjectInfo, kProjectCount>& ProjectTable();

// The row shown at selector index `index`, or nothing for any other index (-1: none selected).
const TProjectInfo* FindProject(int index);

// The row's gate multiplier for predivider ratio N; throws "Integer overflow" when N x 25000
// leaves the signed 32-bit range.
std::int32_t GateMultiplier(const TProjectInfo& row, std::int32_t N);

// The predivider text the window shows for a selector index ("1" when none is selected).
std::string_view PredividerTextFor(int index);

} // namespace cadrimo
