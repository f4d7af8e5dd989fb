#pragma once

#include <windows.h>

namespace cadrimo::win32 {

// The classic dialog font ("MS Shell Dlg", which Windows maps to MS Sans Serif's successor) at
// a DPI: plain, bold, and the buttons' bold of their own height.
class TWindowFonts {
public:
    TWindowFonts() = default;
    ~TWindowFonts() { Release(); }
    TWindowFonts(const TWindowFonts&) = delete;
    TWindowFonts& operator=(const TWindowFonts&) = delete;

    void Make(int dpi);
    // The font of `fontPx` pixels at 96 DPI, bold or not.
    HFONT Of(int fontPx, bool bold) const;

private:
    void Release();
    HFONT plain_ = nullptr;
    HFONT bold_ = nullptr;
    HFONT button_ = nullptr;
};

} // namespace cadrimo::win32
