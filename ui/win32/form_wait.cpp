// The window's wait for a folder another run holds: the window stays usable, a box says so
// after a moment, names who holds the folder and offers Cancel, and a Close ends the program.
#include "output/lock_holder.h"
#include "output/wide_text.h"
#include "ui/table/window_texts.h"
#include "ui/win32/folder_text.h"
#include "ui/win32/form.h"
#include "ui/win32/layout.h"
#include "ui/win32/presenter.h"

#include <chrono>
#include <optional>

namespace cadrimo::win32 {

namespace {

constexpr const wchar_t* kWaitBoxClass = L"CadrimoWaitBox";
constexpr int kTextId = 10;
constexpr int kInformativeId = 11;

// "Folder: C:\fw", and who holds it where the system tells.
std::wstring WaitInformative(const std::filesystem::path& folder,
                             const std::optional<TLockHolder>& holder) {
    std::wstring text = L"Folder: " + FolderText(folder);
    if (holder) {
        text += L"\nHeld by " + WideOf(HolderText(*holder));
    }
    return text;
}

// Runs for each box. From the second box on the class already exists, so the registration fails
// without effect and the first one stays in use.
void RegisterWaitBoxClass(HINSTANCE instance, WNDPROC proc) {
    WNDCLASSEXW box{};
    box.cbSize = sizeof(box);
    box.lpfnWndProc = proc;
    // DefDlgProcW, to which WaitBoxProc passes its messages, keeps the dialog's state in these
    // extra bytes.
    box.cbWndExtra = DLGWINDOWEXTRA;
    box.hInstance = instance;
    box.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // A class background given as a system colour is the colour's index plus one.
    box.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    box.lpszClassName = kWaitBoxClass;
    ::RegisterClassExW(&box);
}

struct TBoxChild {
    const wchar_t* kind;
    // Points to a string that OpenWaitBox or its caller owns, so a row must not outlive that call.
    const std::wstring* text;
    DWORD style;
    int id;
    int left, top, width, height; // at 96 DPI
};

} // namespace

// Builds the box by hand as a modeless window owned by the form, so messages go on flowing through
// the caller's loop. The caller keeps the handle and destroys the box.
HWND TForm::OpenWaitBox(const std::wstring& text, const std::wstring& informative,
                        bool cancellable) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    RegisterWaitBoxClass(instance, &TForm::WaitBoxProc);
    const int dpi = dpi_;
    // The client area first, which the call below grows by caption and border. At 144 DPI a box
    // with Cancel gets 540 by 180 pixels. Without it the height is 86, just where the button would
    // begin.
    RECT outer{0, 0, Scaled(360, dpi), Scaled(cancellable ? 120 : 86, dpi)};
    // Without Cancel, no close box either: the box goes when the wait ends.
    const DWORD style = WS_POPUP | WS_CAPTION | (cancellable ? WS_SYSMENU : 0);
    ::AdjustWindowRectExForDpi(&outer, style, FALSE, 0, static_cast<UINT>(dpi));
    RECT form{};
    ::GetWindowRect(hwnd_, &form);
    HWND box = ::CreateWindowExW(0, kWaitBoxClass, WideOf(ui::kNoticeCaption).c_str(), style,
                                 form.left + Scaled(40, dpi), form.top + Scaled(80, dpi),
                                 outer.right - outer.left, outer.bottom - outer.top, hwnd_, nullptr,
                                 instance, this);
    const std::wstring cancel = L"Cancel";
    const TBoxChild children[] = {
        {L"STATIC", &text, SS_LEFT | SS_NOPREFIX, kTextId, 12, 12, 336, 28},
        {L"STATIC", &informative, SS_LEFT | SS_NOPREFIX, kInformativeId, 12, 44, 336, 36},
        {L"BUTTON", &cancel, WS_TABSTOP | BS_DEFPUSHBUTTON, IDCANCEL, 268, 86, 80, 25},
    };
    for (const TBoxChild& child : children) {
        if (child.id == IDCANCEL && !cancellable) {
            continue;
        }
        HWND control = ::CreateWindowExW(
            0, child.kind, child.text->c_str(), WS_CHILD | WS_VISIBLE | child.style,
            Scaled(child.left, dpi), Scaled(child.top, dpi), Scaled(child.width, dpi),
            Scaled(child.height, dpi), box, reinterpret_cast<HMENU>(INT_PTR{child.id}), instance,
            nullptr);
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.Of(ui::kFontPx, false)),
                       FALSE);
    }
    ::ShowWindow(box, SW_SHOWNORMAL);
    // The focus in the box, which a screen reader then reads: on Cancel, or the box itself.
    ::SetFocus(cancellable ? ::GetDlgItem(box, IDCANCEL) : box);
    return box;
}

// Reaches the form through the pointer that CreateWindowExW was given as its last argument. It is
// stored at WM_NCCREATE; a message that comes earlier finds null and gets the default handling.
LRESULT CALLBACK TForm::WaitBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* form = reinterpret_cast<TForm*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Cancel, Escape and the box's own close give the run up.
    const bool cancel =
        (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) || message == WM_CLOSE;
    if (form != nullptr && cancel) {
        // Only a flag: the loop in WaitForFolder sees it, ends and destroys the box itself.
        form->waitCancelled_ = true;
        return 0;
    }
    return ::DefDlgProcW(hwnd, message, wParam, lParam);
}

// Polls the lock while pumping the window's messages. Returns true with the lock taken and false
// after Cancel; a Close throws TWindowClosed, which btnCalculateClick answers by destroying the
// window.
bool TForm::WaitForFolder(const std::filesystem::path& folder, TFolderLockAttempt& lock) {
    // While this is set, btnCloseClick ends the wait instead of putting the close off to the end
    // of the run.
    waiting_ = true;
    // Both flags may still be set from an earlier wait, which would end this one before its first
    // try.
    waitCancelled_ = false;
    closedWhileWaiting_ = false;
    const auto start = std::chrono::steady_clock::now();
    bool locked = false;
    while (!waitCancelled_ && !closedWhileWaiting_) {
        // Tried before any box or sleep, so a free folder is taken at once and the user sees
        // nothing.
        if (lock.TryLock()) {
            locked = true;
            break;
        }
        // One box per wait, and only after kQuietWait. The steady clock keeps a change of the
        // system time from shifting that moment.
        if (waitBox_ == nullptr && std::chrono::steady_clock::now() - start >= kQuietWait) {
            const std::wstring text = WideOf(ui::kWaitText);
            // The holder is asked for once, as the box opens; the text does not follow a later
            // change of holder.
            const std::wstring informative = WaitInformative(folder, lock.Holder());
            waitBox_ = OpenWaitBox(text, informative, true);
            presenter_.WaitBoxOpened(waitBox_, text, informative);
            // Back to the flags and the lock without sleeping, since the presenter may already
            // have answered the box in WaitBoxOpened.
            continue;
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kWaitPollMs, QS_ALLINPUT);
        // Clicks on Cancel and Close are handled in here and set the flags that the loop tests
        // next. The wait above returns early when input arrives, otherwise after kWaitPollMs.
        RefreshWindow();
    }
    if (waitBox_ != nullptr) {
        ::DestroyWindow(waitBox_);
        // Null again, or the next wait would take the box for open and show none.
        waitBox_ = nullptr;
    }
    // Cleared before the throw, so that no way out leaves the form looking as if it still waits.
    waiting_ = false;
    if (closedWhileWaiting_) {
        throw TWindowClosed();
    }
    return locked;
}

} // namespace cadrimo::win32
