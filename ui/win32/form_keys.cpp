// The window's keys beside its controls: Ctrl+O chooses the folder, F1 shows About, Ctrl+Q and
// Ctrl+W close; each control's tooltip, and the Calculate button's, which names the folder.
#include "output/wide_text.h"
#include "ui/table/control_table.h"
#include "ui/table/window_texts.h"
#include "ui/win32/folder_text.h"
#include "ui/win32/form.h"
#include "ui/win32/presenter.h"

#include <commctrl.h>

#include <array>

namespace cadrimo::win32 {

namespace {

constexpr int kToolTipWidth = 400;

// TTF_IDISHWND makes the control's handle the tool's id, and TTF_SUBCLASS lets the tooltip watch
// the control's mouse messages itself, so the message loop relays none. Owner and id together
// identify the tool, and removing it takes the same pair.
void AddToolTip(HWND toolTips, HWND owner, HWND control, const std::wstring& text) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<wchar_t*>(text.c_str()); // copied by the tooltip control
    ::SendMessageW(toolTips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

} // namespace

void TForm::InstallKeys() {
    std::array<ACCEL, 4> keys{{
        {FVIRTKEY | FCONTROL, 'O', kChooseFolderCommand},
        {FVIRTKEY, VK_F1, kAboutCommand},
        {FVIRTKEY | FCONTROL, 'Q', kCloseCommand},
        {FVIRTKEY | FCONTROL, 'W', kCloseCommand},
    }};
    // Freed by the destructor. If the creation fails, keys_ is null and Pump skips the keys.
    keys_ = ::CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
}

void TForm::InstallToolTips() {
    toolTips_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                  WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    // Lines break where the text says, and a long one wraps.
    ::SendMessageW(toolTips_, TTM_SETMAXTIPWIDTH, 0, kToolTipWidth);
    for (const ui::TControlHelp& help : ui::kControlHelp) {
        // The Calculate button's text depends on the folder, so UpdateCalculateToolTip adds it
        // below.
        if (help.control != "btnCalculate") {
            AddToolTip(toolTips_, hwnd_, Control(help.control), WideOf(help.explanation));
        }
    }
    UpdateCalculateToolTip();
}

// Builds the explanation, the destination and the key hints as separate lines. With folder C:\fw
// taken from the file if.txt, the middle one reads "Writes the include files into C:\fw (the
// folder of if.txt)".
std::wstring TForm::CalculateToolTip() const {
    std::wstring where;
    if (askFirst_) {
        where = L"Asks first which folder the include files go into";
    } else {
        where = L"Writes the include files into " + FolderText(folder_);
        if (!fromFile_.empty()) {
            where += L" (the folder of " + fromFile_.wstring() + L")";
        }
    }
    return WideOf(ui::FindHelp("btnCalculate")->explanation) + L"\n" + where + L"\n" +
           L"Ctrl+O chooses the folder; F1 shows About Cadrimo.";
}

// Call it after any change to folder_, askFirst_ or fromFile_, or the tooltip names the old
// destination. It replaces the tool as a whole; on the first call there is none to delete, and the
// add alone takes effect.
void TForm::UpdateCalculateToolTip() {
    HWND button = Control("btnCalculate");
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(button);
    ::SendMessageW(toolTips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    AddToolTip(toolTips_, hwnd_, button, CalculateToolTip());
}

void TForm::AskForFolderFirst() {
    askFirst_ = true;
    UpdateCalculateToolTip();
}

void TForm::TakeFolderOfFile(const std::filesystem::path& file) {
    // A bare file name has no parent path; folder_ is then empty, which stands for the working
    // directory.
    folder_ = file.parent_path();
    fromFile_ = file.filename();
    UpdateCalculateToolTip();
}

void TForm::ChooseFolder() {
    if (running_) {
        return; // the run's folder stays the one it started with
    }
    const std::filesystem::path start = folder_.empty() ? std::filesystem::current_path() : folder_;
    // A cancelled dialog or an empty result leaves the folder and both notes on its origin as they
    // were.
    if (const auto chosen = presenter_.ChooseFolder(hwnd_, start); chosen && !chosen->empty()) {
        folder_ = *chosen;
        askFirst_ = false;
        fromFile_.clear();
    }
    UpdateCalculateToolTip();
}

// Tells whether a run has a folder to write into. A cancelled dialog leaves askFirst_ set, so the
// answer is false and the next call asks again. Call it before running_ is set: ChooseFolder
// returns at once during a run, and a folder still to be asked for would stay unchosen.
bool TForm::FolderReadyForRun() {
    if (askFirst_) {
        ChooseFolder();
    }
    return !askFirst_;
}

void TForm::ShowAbout() {
    presenter_.ShowAbout(
        hwnd_, WideOf(ui::kAboutTitle),
        WideOf(ui::AboutText("README.txt and cadrimo-calc --help have the details.")));
}

} // namespace cadrimo::win32
