// The window and its controls, placed and sized from the control table at the window's DPI,
// and again whenever that changes.
#include "ui/win32/form.h"

#include "calc/project_table.h"
#include "output/wide_text.h"
#include "ui/table/control_table.h"
#include "ui/win32/layout.h"

#include <commctrl.h>
#include <windowsx.h>

#include <stdexcept>
#include <string>

namespace cadrimo::win32 {

namespace {

using ui::TControlKind;
using ui::TControlRow;

constexpr const wchar_t* kFormClass = L"CadrimoForm1";
constexpr int kPanelId = 300;
// Fixed size, with a system menu and minimize button but no maximize button.
constexpr DWORD kFormStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN | DS_3DLOOK;
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;

void RegisterFormClass(HINSTANCE instance, WNDPROC proc) {
    WNDCLASSEXW form{};
    form.cbSize = sizeof(form);
    form.lpfnWndProc = proc;
    form.cbWndExtra = DLGWINDOWEXTRA; // what DefDlgProcW keeps for a dialog
    form.hInstance = instance;
    form.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    form.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = kFormClass;
    ::RegisterClassExW(&form); // a second window finds it registered
}

struct TChildClass {
    const wchar_t* name;
    DWORD style;
    DWORD exStyle;
};

bool IsLabel(const TPlacedWindow& placed) {
    return placed.ownLabel || placed.nameLabel || placed.row->kind == TControlKind::Label;
}

// The name label is tested first because IsLabel is true for it as well and would give it
// WS_VISIBLE; it has to stay hidden. A kind that is neither label, combo box nor button becomes a
// single-line edit field.
TChildClass ClassOf(const TPlacedWindow& placed) {
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    if (placed.nameLabel) {
        return {L"STATIC", WS_CHILD | SS_LEFTNOWORDWRAP, 0};
    }
    if (IsLabel(placed)) {
        return {L"STATIC", kChild | SS_LEFTNOWORDWRAP, 0};
    }
    switch (placed.row->kind) {
    case TControlKind::ComboBox:
        return {L"COMBOBOX", kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0};
    case TControlKind::Button:
        return {L"BUTTON", kChild | WS_TABSTOP | BS_PUSHBUTTON, 0};
    default:
        return {L"EDIT", kChild | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    }
}

// The key a window is stored under in controls_. A row named abc yields "abc" for the control,
// "abcLabel" for its own label and "abcName" for its hidden name label. CreateControls and
// ApplyDpi both use it, so the two always agree.
std::string NameOf(const TPlacedWindow& placed) {
    return std::string(placed.row->name) + (placed.ownLabel    ? "Label"
                                            : placed.nameLabel ? "Name"
                                                               : "");
}

std::wstring InitialText(const TPlacedWindow& placed) {
    if (placed.nameLabel) {
        // FindHelp's result is dereferenced unchecked: a row that gets a name label must have a
        // help entry.
        return WideOf(ui::FindHelp(placed.row->name)->name);
    }
    if (IsLabel(placed)) {
        return WideOf(LabelText(*placed.row, placed.ownLabel));
    }
    return WideOf(placed.row->text);
}

bool IsBold(const TPlacedWindow& placed) {
    return placed.ownLabel ? placed.row->labelBold : placed.row->bold;
}

// A label with no access key shows an ampersand as it is.
DWORD PrefixStyle(const TPlacedWindow& placed, const std::wstring& text) {
    return IsLabel(placed) && text.find(L'&') == std::wstring::npos ? SS_NOPREFIX : 0;
}

} // namespace

// A visible label gets a font fitted to its text and its scaled width, while other windows take
// the table's size as it is. It relies on fonts_ having been made for the same dpi.
HFONT TForm::FontOf(const TPlacedWindow& placed, int dpi) {
    const bool bold = IsBold(placed);
    if (!IsLabel(placed) || placed.nameLabel) { // a hidden label shows no text to fit
        return fonts_.Of(placed.row->fontPx, bold);
    }
    std::wstring shown = InitialText(placed);
    if ((PrefixStyle(placed, shown) & SS_NOPREFIX) == 0) {
        // The first ampersand is drawn as an underline and takes no width, so "&Close" is measured
        // as "Close". The find cannot fail: a label lacks SS_NOPREFIX only when its text holds an
        // ampersand.
        shown.erase(shown.find(L'&'), 1);
    }
    return fonts_.Fitting(placed.row->fontPx, bold, shown, Scaled(placed.width, dpi));
}

// The steps depend on their order: the controls must exist before ApplyDpi can place them,
// FormCreate fill the selector or InstallToolTips attach texts to them.
TForm::TForm(TPresenter& presenter, std::filesystem::path outputDir)
    : presenter_(presenter), folder_(std::move(outputDir)) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    RegisterFormClass(instance, &TForm::WindowProc);
    // Passing `this` lets WindowProc tie the window to its form while the call is still under way.
    // The size is provisional, as ApplyDpi sets the real one.
    hwnd_ = ::CreateWindowExW(kFormExStyle, kFormClass, WideOf(ui::kCaption).c_str(), kFormStyle,
                              CW_USEDEFAULT, CW_USEDEFAULT, ui::kOuterWidth, ui::kOuterHeight,
                              nullptr, nullptr, instance, this);
    if (hwnd_ == nullptr) {
        throw std::runtime_error("the window cannot be created (error " +
                                 std::to_string(::GetLastError()) + ")");
    }
    CreateControls();
    ApplyDpi(static_cast<int>(::GetDpiForWindow(hwnd_)), nullptr);
    FormCreate();
    InstallKeys();
    InstallToolTips();
    // The first tab stop has the focus when the window opens.
    ::SendMessageW(hwnd_, WM_NEXTDLGCTL,
                   reinterpret_cast<WPARAM>(::GetNextDlgTabItem(hwnd_, nullptr, FALSE)), TRUE);
}

TForm::~TForm() {
    // Clearing the user data first sends the messages of the destruction to DefDlgProcW instead of
    // Handle, so no quit message is posted and no handler runs on a form being destroyed. After a
    // normal close hwnd_ is already null and the step is skipped.
    if (hwnd_ != nullptr) {
        ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        ::DestroyWindow(hwnd_);
    }
    // An accelerator table does not belong to a window, so destroying the window leaves it to be
    // freed here.
    if (keys_ != nullptr) {
        ::DestroyAcceleratorTable(keys_);
    }
}

// Looks the name up by exact match, and gives null for a name that was never created.
HWND TForm::Control(std::string_view name) const {
    for (const auto& [controlName, hwnd] : controls_) {
        if (controlName == name) {
            return hwnd;
        }
    }
    return nullptr;
}

// Makes every child with zero size; ApplyDpi places them afterwards. A child made earlier lies
// above the later ones and comes before them in the tab order, so changing the creation order
// changes how Tab moves through the window.
void TForm::CreateControls() {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    for (const TPlacedWindow& placed : CreationOrder()) {
        const TChildClass kind = ClassOf(placed);
        const std::wstring text = InitialText(placed);
        // For a child window the menu argument is its id, which returns in the low word of
        // WM_COMMAND and is what OnCommand compares.
        HWND child = ::CreateWindowExW(
            kind.exStyle, kind.name, text.c_str(), kind.style | PrefixStyle(placed, text), 0, 0, 0,
            0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(placed.id)), instance, nullptr);
        controls_.emplace_back(NameOf(placed), child);
    }
    // Last, so that it lies under the controls: the panel's lowered inner bevel.
    HWND panel = ::CreateWindowExW(
        WS_EX_STATICEDGE, L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_NOPREFIX, 0,
        0, 0, 0, hwnd_, reinterpret_cast<HMENU>(INT_PTR{kPanelId}), instance, nullptr);
    controls_.emplace_back(ui::kPanelName, panel);
}

// Runs once at creation, with no suggested rectangle, and again on each WM_DPICHANGED. Positions
// are always scaled from the table's values and not from the current ones, so repeated changes add
// up no rounding errors.
void TForm::ApplyDpi(int dpi, const RECT* suggested) {
    dpi_ = dpi;
    // Must come before the loop, in which FontOf takes its fonts from here.
    fonts_.Make(dpi);
    for (const TPlacedWindow& placed : CreationOrder()) {
        HWND child = Control(NameOf(placed));
        ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(placed, dpi)), FALSE);
        ::SetWindowPos(child, nullptr, Scaled(placed.left, dpi), Scaled(placed.top, dpi),
                       Scaled(placed.width, dpi), Scaled(placed.height, dpi),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::SetWindowPos(Control(ui::kPanelName), nullptr, 0, 0, Scaled(ui::kPanelWidth, dpi),
                   Scaled(ui::kPanelHeight, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
    // Comes after the loop because it measures the combo box with its new font, and because its
    // last step replaces the height the loop set with one that includes the dropped list.
    SizeSelector(dpi);

    RECT outer{0, 0, Scaled(ui::kClientWidth, dpi), Scaled(ui::kClientHeight, dpi)};
    ::AdjustWindowRectExForDpi(&outer, kFormStyle, FALSE, kFormExStyle, static_cast<UINT>(dpi));
    // A first estimate. The last SetWindowPos adds what the client area lacks: if 400 pixels are
    // wanted and 398 are there, the window grows by 2.
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    POINT at{};
    if (suggested != nullptr) {
        // Only the suggested position is taken; the size comes from the table.
        at = {suggested->left, suggested->top};
    } else {
        // In the middle of the desktop's work area.
        RECT work{};
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        // With a work area from 0 to 1920 and a window 600 wide, the left edge is at 660.
        at = {work.left + (work.right - work.left - width) / 2,
              work.top + (work.bottom - work.top - height) / 2};
    }
    ::SetWindowPos(hwnd_, nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    // The frame the system draws may differ from the one it computes: the client area counts.
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    ::SetWindowPos(hwnd_, nullptr, 0, 0, width + Scaled(ui::kClientWidth, dpi) - client.right,
                   height + Scaled(ui::kClientHeight, dpi) - client.bottom,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The selector's closed height is its text field's plus its frame: the field is sized so that
// the whole is the table's height; the list shows every entry, each of the table's height.
void TForm::SizeSelector(int dpi) {
    const TControlRow& row = *ui::FindControl("cmbSelect");
    HWND combo = Control("cmbSelect");
    ::SendMessageW(combo, CB_SETITEMHEIGHT, 0, Scaled(ui::kListItemHeight, dpi));
    // Twice: the frame around the field may follow the field's height.
    for (int pass = 0; pass < 2; ++pass) {
        RECT closed{};
        ::GetWindowRect(combo, &closed);
        // Index -1 addresses the text field, where index 0 above sets the height of the list's
        // entries.
        const LRESULT field = ::SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
        // The field takes up the difference between the wanted and the present whole: a field of
        // 16 in a box of 22 that should be 21 becomes 16 + 21 - 22 = 15.
        const LRESULT wanted = field + Scaled(row.height, dpi) - (closed.bottom - closed.top);
        ::SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), wanted);
    }
    // A combo box's height includes its dropped list, so this is added to the closed height.
    // Multiplying before dividing matters: at 144 DPI, dpi / 96 alone would be cut to 1 instead of
    // 1.5.
    const int list = (kProjectCount * ui::kListItemHeight + 2) * dpi / 96;
    ::SetWindowPos(combo, nullptr, 0, 0, Scaled(row.width, dpi), Scaled(row.height, dpi) + list,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::FormCreate() {
    HWND combo = Control("cmbSelect");
    ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    // The list is not sorted, so an entry's index in it is its place in the project table. The
    // selection below and cmbSelectChange count on that.
    for (const TProjectInfo& project : ProjectTable()) {
        ::SendMessageW(combo, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(WideOf(project.label).c_str()));
    }
    // Sends no change: the predivider field keeps its "1".
    ::SendMessageW(combo, CB_SETCURSEL, kAllLed, 0);
}

int TForm::Run() {
    ::ShowWindow(hwnd_, SW_SHOW);
    MSG message{};
    // GetMessageW gives 0 for WM_QUIT and -1 for an error, and both end the loop. The test of
    // hwnd_ ends it as soon as a handler has destroyed the window.
    while (hwnd_ != nullptr && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
        Pump(message);
    }
    return 0;
}

// Each stage takes the message only if the ones before left it. The accelerators come first,
// before dialog handling can consume their keys, and are off while waiting_ is set. An open wait
// box then gets its dialog keys ahead of the window.
void TForm::Pump(MSG& message) {
    if (hwnd_ != nullptr && keys_ != nullptr && !waiting_ &&
        ::TranslateAcceleratorW(hwnd_, keys_, &message) != 0) {
        return;
    }
    if (waitBox_ != nullptr && ::IsDialogMessageW(waitBox_, &message) != 0) {
        return;
    }
    if (hwnd_ != nullptr && ::IsDialogMessageW(hwnd_, &message) != 0) {
        return;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
}

LRESULT CALLBACK TForm::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* form = reinterpret_cast<TForm*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Messages that arrive before WM_NCCREATE has stored the form, or after the destructor has
    // cleared it, get the default handling.
    if (form == nullptr) {
        return ::DefDlgProcW(hwnd, message, wParam, lParam);
    }
    if (message == WM_NCCREATE) {
        form->hwnd_ = hwnd; // CreateWindowExW has not returned it yet
    }
    return form->Handle(message, wParam, lParam);
}

LRESULT TForm::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_CLOSE:
        // Not passed on to the default procedure, so the title bar's close takes the same path as
        // the Close button and the closing keys.
        btnCloseClick();
        return 0;
    case WM_DESTROY:
        // The null handle is how IsOpen, Run and Pump learn that the window is gone. It also keeps
        // the destructor from destroying it a second time.
        hwnd_ = nullptr;
        ::PostQuitMessage(0);
        return 0;
    case WM_SETCURSOR:
        if (OnSetCursor()) {
            // TRUE ends the cursor handling; otherwise the default procedure would put the arrow
            // back over the wait cursor.
            return TRUE;
        }
        break;
    case WM_DPICHANGED:
        ApplyDpi(LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return 0;
    default:
        break;
    }
    return ::DefDlgProcW(hwnd_, message, wParam, lParam);
}

void TForm::OnCommand(int id, int code) {
    if (id == ControlId(*ui::FindControl("cmbSelect"))) {
        if (code == CBN_SELCHANGE) {
            // The field still shows the entry before: the list's choice is the one that counts.
            cmbSelectChange(
                static_cast<int>(::SendMessageW(Control("cmbSelect"), CB_GETCURSEL, 0, 0)));
        } else if (code == CBN_EDITCHANGE) {
            // Typed text has no list choice behind it, so it is matched against the labels, giving
            // -1 when none fits.
            cmbSelectChange(SelectedProjectIndex());
        }
        return;
    }
    // Drops the other notifications, such as an edit field's change or focus codes, which arrive
    // as WM_COMMAND too.
    if (code != BN_CLICKED && code != 1) { // 1: an accelerator
        return;
    }
    if (id == ControlId(*ui::FindControl("btnCalculate"))) {
        btnCalculateClick();
    } else if (id == ControlId(*ui::FindControl("btnClose")) || id == kCloseCommand) {
        btnCloseClick();
    } else if (id == kChooseFolderCommand) {
        ChooseFolder();
    } else if (id == kAboutCommand) {
        ShowAbout();
    }
}

bool TForm::OnSetCursor() {
    // An open notice gets the normal cursor even in a busy run, since it waits for the user's
    // click.
    if (busy_ == 0 || noticeOpen_) {
        return false;
    }
    ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    return true;
}

} // namespace cadrimo::win32
