#include "ui/win32/window_fonts.h"

#include "ui/table/control_table.h"
#include "ui/win32/layout.h"

#include <algorithm>

namespace cadrimo::win32 {

namespace {

// Below this a condensed text looks squeezed: a smaller size reads better (as on Linux).
constexpr int kNarrowestStretchPercent = 85;

// `charWidth` 0: the font's own average character width; a smaller one condenses it.
HFONT DialogFont(int px, bool bold, int dpi, int charWidth = 0) {
    return ::CreateFontW(-Scaled(px, dpi), charWidth, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE,
                         FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Shell Dlg");
}

} // namespace

// Draws into a white bitmap of its own and reads back the pixels, so that the glyphs' ink counts
// where it reaches past their advance (a colon at the end does by two pixels under wine).
class TInkMeter {
public:
    TInkMeter() {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        dc_ = ::CreateCompatibleDC(nullptr);
        bitmap_ = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        before_ = ::SelectObject(dc_, bitmap_);
    }
    ~TInkMeter() {
        ::SelectObject(dc_, before_);
        ::DeleteObject(bitmap_);
        ::DeleteDC(dc_);
    }
    TInkMeter(const TInkMeter&) = delete;
    TInkMeter& operator=(const TInkMeter&) = delete;

    // The columns from the left edge to the last one with ink, as a static draws `text`.
    int Width(HFONT font, const std::wstring& text, int advance) {
        RECT all{0, 0, kWidth, kHeight};
        ::FillRect(dc_, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        HGDIOBJ fontBefore = ::SelectObject(dc_, font);
        ::SetTextColor(dc_, RGB(0, 0, 0));
        ::SetBkMode(dc_, TRANSPARENT);
        ::DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &all,
                    DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        ::SelectObject(dc_, fontBefore);
        ::GdiFlush();
        const auto* pixels = static_cast<const DWORD*>(bits_);
        int ink = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = ink; x < kWidth; ++x) {
                if ((pixels[y * kWidth + x] & 0xFFFFFFU) != 0xFFFFFFU) {
                    ink = x + 1;
                }
            }
        }
        return std::max(ink, advance);
    }

private:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 64;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ before_ = nullptr;
    void* bits_ = nullptr;
};

namespace {

struct TTextSize {
    int advance;
    int averageCharWidth;
};

TTextSize SizeIn(HDC dc, HFONT font, const std::wstring& text) {
    HGDIOBJ before = ::SelectObject(dc, font);
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, before);
    return {static_cast<int>(extent.cx), static_cast<int>(metrics.tmAveCharWidth)};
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
    TInkMeter meter;
    HFONT font = Of(fontPx, bold);
    for (int px = fontPx; px > fontPx / 2; --px) {
        if (px != fontPx) {
            font = DialogFont(px, bold, dpi_);
            fitted_.push_back(font);
        }
        if (HFONT fitting = FittingAt(meter, font, px, bold, text, width)) {
            return fitting;
        }
    }
    return font;
}

// `font` of `px` pixels, or that font condensed no further than the narrowest stretch, in
// which `text` fits; null where none does.
HFONT TWindowFonts::FittingAt(TInkMeter& meter, HFONT font, int px, bool bold,
                              const std::wstring& text, int width) {
    HDC screen = ::GetDC(nullptr);
    const TTextSize natural = SizeIn(screen, font, text);
    HFONT found = meter.Width(font, text, natural.advance) <= width ? font : nullptr;
    // Condensing goes by whole pixels of the average character width.
    for (int charWidth = natural.averageCharWidth - 1; found == nullptr && charWidth > 0;
         --charWidth) {
        HFONT condensed = DialogFont(px, bold, dpi_, charWidth);
        const TTextSize size = SizeIn(screen, condensed, text);
        if (size.advance * 100 >= natural.advance * kNarrowestStretchPercent &&
            meter.Width(condensed, text, size.advance) <= width) {
            found = condensed;
            fitted_.push_back(condensed);
        } else {
            ::DeleteObject(condensed);
            if (size.advance * 100 < natural.advance * kNarrowestStretchPercent) {
                break;
            }
        }
    }
    ::ReleaseDC(nullptr, screen);
    return found;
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
