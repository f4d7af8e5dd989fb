#pragma once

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

// While it lives, a fatal message of Qt (the platform plugin failing to open the display ends in
// one) prints UnreachableDisplayMessage and exits with failure instead of aborting. Other
// messages are held back and handed on when the guard is released, so that a failed start
// prints nothing but the sentence.
class TDisplayStartGuard {
public:
    TDisplayStartGuard();
    ~TDisplayStartGuard();
    TDisplayStartGuard(const TDisplayStartGuard&) = delete;
    TDisplayStartGuard& operator=(const TDisplayStartGuard&) = delete;

    // Restores the previous message handler and hands the held messages to it.
    void Release();
};

} // namespace cadrimo::ui
