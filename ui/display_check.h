#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace cadrimo::ui {

// The platform the user asked Qt for: a -platform (or --platform) argument, else
// QT_QPA_PLATFORM (`environmentValue`, may be null), else empty for Qt's default.
std::string RequestedPlatform(int argc, const char* const* argv, const char* environmentValue);

// The sentence to print instead of starting Qt when the platform needs a display that is not
// named (DISPLAY for X11, WAYLAND_DISPLAY for Wayland, either for the default); empty when Qt may
// be started. A platform list "a;b" passes when any of its entries can start. Platforms that
// need no display (offscreen, vnc, ...) always pass.
std::string MissingDisplayMessage(std::string_view platform, std::string_view display,
                                  std::string_view waylandDisplay);

// The sentence for a display that is named but cannot be opened.
std::string UnreachableDisplayMessage(std::string_view display, std::string_view waylandDisplay);

// The command-line front end that belongs to the program at `executable`: cadrimo-calc beside
// it (an installation), else in the build tree's cli/ (a build); empty when there is none.
std::filesystem::path FindCommandLineFrontEnd(const std::filesystem::path& executable);

// What to use without a display: `calc` (from FindCommandLineFrontEnd) by its path, with an
// example line, or a pointer to cadrimo-calc by name when `calc` is empty. Ends with a line feed.
std::string CommandLineAdvice(const std::filesystem::path& calc);

// While it lives, a fatal message of Qt (the platform plugin failing to open the display ends in
// one) prints UnreachableDisplayMessage and `advice` and exits with failure instead of aborting.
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
