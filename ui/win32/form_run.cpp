// Calculate and Close, and the window operations a run asks for.
#include "calc/calc_error.h"
#include "calc/project_table.h"
#include "calc/run/calculation_run.h"
#include "output/wide_text.h"
#include "ui/table/run_scope.h"
#include "ui/win32/folder_text.h"
#include "ui/win32/form.h"
#include "ui/win32/presenter.h"

#include <exception>
#include <string>

namespace cadrimo::win32 {

namespace {

// The user's decimal separator as a single byte; '.' where the locale's is none.
char DecimalSeparator() {
    wchar_t point[4] = {};
    if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, point, 4) == 2 &&
        point[0] < 0x100) {
        return static_cast<char>(point[0]);
    }
    return '.';
}

} // namespace

std::wstring TForm::TextOf(std::string_view control) const {
    HWND hwnd = Control(control);
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

void TForm::SetTextOf(std::string_view control, std::string_view text) {
    ::SetWindowTextW(Control(control), WideOf(text).c_str());
}

int TForm::SelectedProjectIndex() const {
    const std::wstring text = TextOf("cmbSelect");
    const LRESULT found =
        ::SendMessageW(Control("cmbSelect"), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(text.c_str()));
    return found == CB_ERR ? -1 : static_cast<int>(found);
}

void TForm::cmbSelectChange(int index) {
    SetTextOf("lbledtDivide", PredividerTextFor(index));
}

TCalcRequest TForm::BuildRequest() const {
    TCalcRequest request;
    for (const TRequestField& field : kRequestFields) {
        request.*field.text = Utf8Of(TextOf(field.control));
    }
    request.projectIndex = SelectedProjectIndex();
    request.decimalSeparator = DecimalSeparator();
    return request;
}

void TForm::btnCalculateClick() {
    // A click handled at one of the run's refresh points or inside one of its notices would
    // start a run inside the run: it is dropped.
    if (running_ || !FolderReadyForRun()) {
        return;
    }
    try {
        RunOnce();
    } catch (const TWindowClosed&) {
        ::DestroyWindow(hwnd_); // the program ends, nothing more written
        return;
    }
    if (closeRequested_) {
        closeRequested_ = false;
        ::DestroyWindow(hwnd_);
    }
}

void TForm::RunOnce() {
    const ui::TRunScope scope(running_);
    written_.clear();
    const TRequestField* input = nullptr;
    try {
        // A notice may stay open for long: other runs into the folder must not wait for it.
        const TRunOutcome outcome =
            RunCalculation(BuildRequest(), *this, folder_, TFolderLocking::BetweenNotices);
        input = outcome.noticeInput;
    } catch (const TCalcError& error) {
        EndHeldFileWait();
        presenter_.ShowError(hwnd_, WideOf(error.Text()), Informative(&error));
        input = InputOf(error);
    } catch (const std::exception& error) {
        EndHeldFileWait();
        presenter_.ShowError(hwnd_, WideOf(error.what()), Informative());
    }
    if (input != nullptr) {
        PointToInput(*input);
    }
}

std::wstring TForm::Informative(const TCalcError* error) const {
    std::wstring lines = WrittenFilesText(written_);
    if (error != nullptr && !error->Path().empty()) {
        // The folder a run gave up waiting for, or the file an error is about.
        lines += (lines.empty() ? L"" : L"\n") + (error->NamesFolder()
                                                      ? NotWrittenFolderText(error->Path())
                                                      : NotWrittenText(error->Path()));
    }
    return lines;
}

// After a box about one field's text: the focus in that field, its text selected.
void TForm::PointToInput(const TRequestField& field) {
    ::SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(field.control)), TRUE);
}

void TForm::btnCloseClick() {
    // While the run waits for its folder nothing is half written: the program ends now.
    if (waiting_) {
        closedWhileWaiting_ = true;
        return;
    }
    // Leaving now would pull the window from under the run: it ends when the run is over.
    if (running_) {
        closeRequested_ = true;
        return;
    }
    ::DestroyWindow(hwnd_);
}

void TForm::BeginBusyCursor() {
    ++busy_;
    ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
}

void TForm::EndBusyCursor() {
    if (--busy_ == 0) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    }
}

void TForm::ClearTimingFields() {
    for (const char* field : {"ledtT1", "ledtT2", "ledtT3", "ledtT4", "ledtZ"}) {
        SetTextOf(field, "");
    }
}

void TForm::ShowTimingFields(const TTimingSet& set, bool withT4) {
    SetTextOf("ledtT1", std::to_string(set.T1));
    SetTextOf("ledtT2", std::to_string(set.T2));
    SetTextOf("ledtT3", std::to_string(set.T3));
    if (withT4) {
        SetTextOf("ledtT4", std::to_string(set.T4));
    }
    SetTextOf("ledtZ", std::to_string(set.Z));
}

void TForm::RefreshWindow() {
    MSG message{};
    while (hwnd_ != nullptr && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
        if (message.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        Pump(message);
    }
}

void TForm::ShowNotice(const std::string& text) {
    // The notice waits for the user, not for the search: the arrow shows over it meanwhile.
    noticeOpen_ = true;
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    presenter_.ShowNotice(hwnd_, WideOf(text), Informative());
    noticeOpen_ = false;
    if (busy_ > 0) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    }
}

void TForm::FileReported(const TFileReport& report) {
    // A file's report ends whatever wait its write had.
    EndHeldFileWait();
    if (report.state == TFileState::Written) {
        written_.push_back(report.path);
    }
}

} // namespace cadrimo::win32
