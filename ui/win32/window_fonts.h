#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace cadrimo::win32 {

class TInkMeter;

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
    // That font, or where `text` (its ink, not only its advance) would not fit into `width`
    // pixels, that font condensed, or a smaller one, as a label shows it whole rather than cut
    // off where the system's font runs wider. Condensed first, as the Linux window does, so
    // that a label keeps the table's height wherever it can.
    HFONT Fitting(int fontPx, bool bold, const std::wstring& text, int width);

private:
    void Release();
    HFONT FittingAt(TInkMeter& meter, HFONT font, int px, bool bold, const std::wstring& text,
                    int width);
    HFONT plain_ = nullptr;
    HFONT bold_ = nullptr;
    HFONT button_ = nullptr;
    std::vector<HFONT> fitted_;
    int dpi_ = 96;
};

} // namespace cadrimo::win32
