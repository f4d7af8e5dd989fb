#pragma once

#include "calc/run/calc_request.h"
#include "calc/run/request_fields.h"
#include "calc/run/window_operations.h"
#include "ui/win32/layout.h"
#include "ui/win32/window_fonts.h"

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cadrimo::win32 {

class TPresenter;

// Thrown out of a run whose window was closed while it waited for its folder: the run ends
// without writing and without a box, and the program ends.
struct TWindowClosed {};

// How often a wait that leaves the window usable looks again, between the window's messages.
inline constexpr DWORD kWaitPollMs = 20;

// The commands of the window's keys that no control shows.
enum TCommand : int { kChooseFolderCommand = 1001, kAboutCommand, kCloseCommand };

// The one window, Form1, as Win32's own controls: a dialog-class window built from the control
// table, driven through IsDialogMessage. Calculate hands the field texts to RunCalculation and
// serves the run as its window operations; notices and errors go through `presenter`, which
// must outlive the window. The include files go into `outputDir` (empty: the working
// directory of the moment).
class TForm final : public TWindowOperations {
public:
    TForm(TPresenter& presenter, std::filesystem::path outputDir);
    ~TForm() override;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    HWND Window() const { return hwnd_; }
    // The child of a table row's name; a labeled edit's own label is its name and "Label".
    HWND Control(std::string_view name) const;
    // False once the window is gone: closed, or never made.
    bool IsOpen() const { return hwnd_ != nullptr; }

    // Shows the window and runs the thread's messages until the window is gone.
    int Run();
    // One message of the loop: the window's keys, a wait box's and the window's dialog keys,
    // or else its window procedure.
    void Pump(MSG& message);

    // Started with no folder: the first Calculate asks where the files go.
    void AskForFolderFirst();
    // Started with a file, whose folder the files go into: the Calculate button says so.
    void TakeFolderOfFile(const std::filesystem::path& file);

    // The selector's entry as the run sees it: the entry whose label equals its text, ignoring
    // case; -1 when the text matches none.
    int SelectedProjectIndex() const;

    void BeginBusyCursor() override;
    void EndBusyCursor() override;
    void ClearTimingFields() override;
    void ShowTimingFields(const TTimingSet& set, bool withT4) override;
    void RefreshWindow() override;
    void ShowNotice(const std::string& text) override;
    void FileReported(const TFileReport& report) override;
    // Waits with the window usable, a box saying so after a moment (form_wait.cpp).
    bool WaitForFolder(const std::filesystem::path& folder, TFolderLockAttempt& lock) override;
    // A file another program holds: a box says so after a moment, until the file's write ends
    // one way or the other (form_held_file.cpp).
    void WaitingForHeldFile(const std::filesystem::path& file) override;
    void PauseForHeldFile(std::chrono::milliseconds pause) override;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCommand(int id, int code);
    bool OnSetCursor();

    // form.cpp: the controls, their places and fonts at the window's DPI.
    void CreateControls();
    void ApplyDpi(int dpi, const RECT* suggested);
    void SizeSelector(int dpi);
    HFONT FontOf(const TPlacedWindow& placed, int dpi);
    void FormCreate();
    // form_keys.cpp: the keys, the tooltips, the folder and About.
    void InstallKeys();
    void InstallToolTips();
    std::wstring CalculateToolTip() const;
    void UpdateCalculateToolTip();
    void ChooseFolder();
    void ShowAbout();
    bool FolderReadyForRun();
    // form_run.cpp: Calculate and Close.
    void cmbSelectChange(int index);
    void btnCalculateClick();
    void RunOnce();
    void btnCloseClick();
    TCalcRequest BuildRequest() const;
    std::wstring Informative(const TCalcError* error = nullptr) const;
    void PointToInput(const TRequestField& field);
    std::wstring TextOf(std::string_view control) const;
    void SetTextOf(std::string_view control, std::string_view text);
    // form_wait.cpp
    // A box without Cancel where the wait cannot be given up.
    HWND OpenWaitBox(const std::wstring& text, const std::wstring& informative, bool cancellable);
    static LRESULT CALLBACK WaitBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // form_held_file.cpp: closes the box of a held file's wait, if any.
    void EndHeldFileWait();

    TPresenter& presenter_;
    // Where the runs write, given at start or chosen since; whether the first Calculate asks
    // first, and the file whose folder it is.
    std::filesystem::path folder_;
    bool askFirst_ = false;
    std::filesystem::path fromFile_;

    HWND hwnd_ = nullptr;
    std::vector<std::pair<std::string, HWND>> controls_;
    HWND toolTips_ = nullptr;
    HACCEL keys_ = nullptr;
    TWindowFonts fonts_;
    int dpi_ = 96;

    // The include files the current run has written so far, in order.
    std::vector<std::filesystem::path> written_;
    int busy_ = 0;
    bool noticeOpen_ = false;
    // A run is in progress: a second Calculate is dropped and a Close waits for its end.
    bool running_ = false;
    bool closeRequested_ = false;
    // A wait for the folder in progress: its box, whether its Cancel or a Close ended it.
    bool waiting_ = false;
    HWND waitBox_ = nullptr;
    bool waitCancelled_ = false;
    bool closedWhileWaiting_ = false;
    // The file another program holds that a write is waiting for, and since when; none when
    // empty. Its box is waitBox_.
    std::filesystem::path heldFile_;
    std::chrono::steady_clock::time_point heldSince_;
};

} // namespace cadrimo::win32
