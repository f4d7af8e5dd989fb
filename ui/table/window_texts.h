#pragma once

#include "calc/version.h"

#include <string>
#include <string_view>

namespace cadrimo::ui {

// The texts of the window's boxes that every window shows alike.

// The copyright and licence, as LICENSE and the package's copyright file state them.
inline constexpr const char* kCopyright = "Copyright 2026-2027 Cadrimo developers";
inline constexpr const char* kLicence =
    "Cadrimo is free software under the MIT licence: anyone may use, copy, change and share it, "
    "keeping this notice. It comes without any warranty.";

inline constexpr const char* kAboutTitle = "About Cadrimo";

// The boxes' captions: an error box says so in its caption, which screen readers read first.
inline constexpr std::string_view kNoticeCaption = "Cadrimo";
inline constexpr std::string_view kErrorCaption = "Cadrimo error";

inline constexpr std::string_view kWaitText =
    "Waiting for another run to finish writing into this folder.";

// What "About Cadrimo" says: the version, what the program does, where `details` are, the
// copyright and the licence.
inline std::string AboutText(std::string_view details) {
    return std::string("Cadrimo ") + kVersion +
           "\n\n"
           "Cadrimo finds the timing-loop constants T1 to T4 and Z of LED and LCD "
           "frequency-display firmware from the crystal frequency, the IF, the calibration "
           "readings and the predivider ratio. It writes them as assembler include files into "
           "a folder, ready for the firmware's build.\n\n" +
           std::string(details) + "\n\n" + kCopyright + ". " + kLicence;
}

} // namespace cadrimo::ui
