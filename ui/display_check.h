#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace cadrimo::ui {

// What cadrimo says when Qt cannot open a display: that none is named where neither DISPLAY nor
// WAYLAND_DISPLAY is set, else that the one named could not be opened.
std::string NoDisplayMessage(std::string_view display, std::string_view waylandDisplay);

// The command-line front end that belongs to the program at `executable`: cadrimo-calc beside
// it (an installation), else in the build tree's cli/ (a build); empty when there is none.
std::filesystem::path FindCommandLineFrontEnd(const std::filesystem::path& executable);

// What to use without a display: `calc` (from FindCommandLineFrontEnd) by its path, with an
// example line, or a pointer to cadrimo-calc by name when `calc` is empty. Ends with a line feed.
std::string CommandLineAdvice(const std::filesystem::path& calc);

// While it lives, a fatal message of Qt (the platform plugin failing to open the display ends in
// one) prints NoDisplayMessage and `advice` and exits with failure instead of aborting.
// Other messages are held back and handed on when the guard is released, so that a failed start
// prints nothing but the sentence and the advice.
class TDisplayStartGuard {
public:
    explicit TDisplayStartGuard(std::string advice);
    ~TDisplayStartGuard();
    TDisplayStartGuard(const TDisplayStartGuard&) = delete;
    TDisplayStartGuard& operator=(const TDisplayStartGuard&) = delete;

    // Restores the previous message handler and hands the held messages to it.
    void Release();
};

} // namespace cadrimo::ui
