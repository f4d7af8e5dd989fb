// cadrimo.exe [--ask-folder] [DIR]: the window on Windows.
#include "ui/table/window_texts.h"
#include "ui/win32/form.h"
#include "ui/win32/presenter.h"
#include "ui/win32/start_choice.h"

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <vector>

namespace {

// Starts at 1 to leave out the program's name. The words lie in one block from the system, so they
// are copied before that block is freed.
std::vector<std::wstring> Arguments() {
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::wstring> arguments;
    for (int i = 1; i < count; ++i) {
        arguments.emplace_back(words[i]);
    }
    ::LocalFree(words);
    return arguments;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    using namespace cadrimo::win32;
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    // The folder chooser is a COM object of the shell.
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // Declared before the form, so it is destroyed after the form that shows its boxes through it.
    TSystemPresenter presenter;
    const TStartChoice start = ChooseStart(Arguments());
    // Checked before the form exists, hence the box without an owner. The exit status 2 tells a
    // refused start from the status Run returns.
    if (!start.problem.empty()) {
        presenter.ShowError(nullptr, L"Cadrimo cannot start: " + start.problem + L".", L"");
        return 2;
    }
    TForm form(presenter, start.dir);
    // The two cases exclude each other: ChooseStart sets `ask` only when no DIR was given, and
    // `fromFile` only when DIR is a file.
    if (start.ask) {
        form.AskForFolderFirst();
    } else if (!start.fromFile.empty()) {
        form.TakeFolderOfFile(start.dir / start.fromFile);
    }
    const int status = form.Run();
    ::CoUninitialize();
    return status;
}
