#pragma once

namespace cadrimo {

// The version of the formulas and file formats, as the window shows it.
inline constexpr const char* kVersion = "20081215";

} // namespace cadrimo
