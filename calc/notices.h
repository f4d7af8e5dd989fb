/*
 * Holds the texts a run shows through its window: those for rejected input end the run, while the
 * others report how the search of a band came out. The line breaks and padding are part of each
 * text.
 */
#pragma once

#include <string>

namespace cadrimo {

// The notices of a run, as the user reads them.
inline const std::string kNoticeXtalEmpty = "Xtal frequency cant be empty!";
inline const std::string kNoticePredividerEmpty = "Predivision factor cant be empty!";
// A predivider of blanks alone also ends here, since it is not empty but has nothing left once
// trimmed.
inline const std::string kNoticePredividerInvalid = "Predivision factor must be valid number!";
// A crystal text without digits, such as "abc", reads as 0 and so gets this notice.
inline const std::string kNoticeXtalRange =
    "Xtal frequency should be larger than 500 kHz and smaller than 20 MHz!";
inline const std::string kNoticeSelectProject = "Select a project / timing formula first, please.";

inline const std::string kNoticeLedCompleted =
    "Calculation was completed, include files were created...\n" + std::string(12, ' ') +
    "Now you can start compilation.";
inline const std::string kNoticeHfCompleted =
    "Calculation for HF was completed, include files were created...\n" + std::string(12, ' ') +
    "Now it will start UHF calculation.";
// Also used for the first band of a two-band project, whose second band is still searched
// afterwards.
inline const std::string kNoticeLedNotFound =
    "Calculation was completed, but solution as NOT found...\n" + std::string(12, ' ') +
    "Try different parameters (lower Xtal frequency), please.";
inline const std::string kNoticeUhfCompleted =
    "Calculation for UHF was completed, include files are created...\n" + std::string(14, ' ') +
    "You can start the compillation.";
inline const std::string kNoticeUhfNotFound =
    "Calculation for UHF was completed, but solution as NOT found...\n" + std::string(14, ' ') +
    "Try slower Xtal, please.";
inline const std::string kNoticeLcdNotFound =
    "Calculation was completed, but solution as NOT found...\n" + std::string(12, ' ') +
    "Try different parameters, please.";

// "Do you really have <crystal text> MHz Xtal?" and the advice below it.
std::string RatioNotice(const std::string& xtalText);

} // namespace cadrimo
