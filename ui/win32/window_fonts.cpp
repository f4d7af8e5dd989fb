#include "ui/win32/window_fonts.h"

#include "ui/table/control_table.h"
#include "ui/win32/layout.h"

namespace cadrimo::win32 {

namespace {

HFONT DialogFont(int px, bool bold, int dpi) {
    return ::CreateFontW(-Scaled(px, dpi), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                         DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_SWISS, L"MS Shell Dlg");
}

} // namespace

void TWindowFonts::Make(int dpi) {
    Release();
    dpi_ = dpi;
    plain_ = DialogFont(ui::kFontPx, false, dpi);
    bold_ = DialogFont(ui::kFontPx, true, dpi);
    button_ = DialogFont(ui::kButtonFontPx, true, dpi);
}

HFONT TWindowFonts::Of(int fontPx, bool bold) const {
    if (fontPx == ui::kButtonFontPx) {
        return button_;
    }
    return bold ? bold_ : plain_;
}

HFONT TWindowFonts::Fitting(int fontPx, bool bold, const std::wstring& text, int width) {
    HDC screen = ::GetDC(nullptr);
    HFONT font = Of(fontPx, bold);
    for (int px = fontPx; px > fontPx / 2; --px) {
        const HGDIOBJ before = ::SelectObject(screen, font);
        SIZE extent{};
        ::GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &extent);
        ::SelectObject(screen, before);
        if (extent.cx < width) { // a pixel to spare: the static wraps at a full width
            break;
        }
        font = DialogFont(px - 1, bold, dpi_);
        fitted_.push_back(font);
    }
    ::ReleaseDC(nullptr, screen);
    return font;
}

void TWindowFonts::Release() {
    for (HFONT font : fitted_) {
        ::DeleteObject(font);
    }
    fitted_.clear();
    for (HFONT* font : {&plain_, &bold_, &button_}) {
        if (*font != nullptr) {
            ::DeleteObject(*font);
            *font = nullptr;
        }
    }
}

} // namespace cadrimo::win32
