#pragma once

#include <QString>

namespace cadrimo::ui {

// The licence status, as the package's copyright file states it.
inline constexpr const char* kLicenceStatus =
    "No licence has been granted yet: the maintainers have not chosen one.";

inline constexpr const char* kAboutTitle = "About Cadrimo";

// What "About Cadrimo" says: the version, what the program does, where the details are and
// the licence status.
QString AboutText();

} // namespace cadrimo::ui
