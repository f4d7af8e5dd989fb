/*
 * Shows the form's boxes with the system's own dialogs. Notices, errors and the about text go
 * through MessageBoxW, which returns once the user has closed the box. ChooseFolder creates the
 * shell's file dialog and hands it to PickFolder, which turns it into a folder chooser and reads
 * the path out. COM must be initialized on the calling thread before that, as wWinMain does.
 */
#include "ui/win32/presenter.h"

#include "output/wide_text.h"
#include "ui/table/window_texts.h"

#include <shobjidl.h>

namespace cadrimo::win32 {

namespace {

std::wstring BoxText(const std::wstring& text, const std::wstring& informative) {
    return informative.empty() ? text : text + L"\n\n" + informative;
}

// Releases a COM interface on every way out.
template <typename T> struct TComPointer {
    // Owns one reference. The struct must not be copied, or both copies would release it.
    T* p = nullptr;
    ~TComPointer() {
        if (p != nullptr) {
            p->Release();
        }
    }
};

std::optional<std::filesystem::path> PickFolder(IFileOpenDialog& dialog, HWND owner,
                                                const std::filesystem::path& start) {
    FILEOPENDIALOGOPTIONS options = 0;
    // The dialog's default options are read first and kept. FOS_FORCEFILESYSTEM limits the choice
    // to items with a file system path, which is asked for below.
    dialog.GetOptions(&options);
    dialog.SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM);
    dialog.SetTitle(L"Choose the folder for the include files");
    TComPointer<IShellItem> folder;
    // A start folder the shell cannot resolve is no error: the dialog then opens where it chooses
    // itself.
    if (SUCCEEDED(::SHCreateItemFromParsingName(start.wstring().c_str(), nullptr,
                                                IID_PPV_ARGS(&folder.p)))) {
        dialog.SetFolder(folder.p);
    }
    TComPointer<IShellItem> chosen;
    // Show reports Cancel as a failure, and GetResult is then not called.
    if (FAILED(dialog.Show(owner)) || FAILED(dialog.GetResult(&chosen.p))) {
        return std::nullopt; // Cancel
    }
    // The shell allocates this string; it is copied into the result and then freed with
    // CoTaskMemFree.
    PWSTR path = nullptr;
    if (FAILED(chosen.p->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
        return std::nullopt;
    }
    std::filesystem::path result(path);
    ::CoTaskMemFree(path);
    return result;
}

} // namespace

void TSystemPresenter::ShowNotice(HWND owner, const std::wstring& text,
                                  const std::wstring& informative) {
    ::MessageBoxW(owner, BoxText(text, informative).c_str(), WideOf(ui::kNoticeCaption).c_str(),
                  MB_OK);
}

void TSystemPresenter::ShowError(HWND owner, const std::wstring& text,
                                 const std::wstring& informative) {
    ::MessageBoxW(owner, BoxText(text, informative).c_str(), WideOf(ui::kErrorCaption).c_str(),
                  MB_OK | MB_ICONERROR);
}

void TSystemPresenter::ShowAbout(HWND owner, const std::wstring& title, const std::wstring& text) {
    ::MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK);
}

std::optional<std::filesystem::path>
TSystemPresenter::ChooseFolder(HWND owner, const std::filesystem::path& start) {
    TComPointer<IFileOpenDialog> dialog;
    // A dialog that cannot be created looks to the caller just like Cancel.
    if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_PPV_ARGS(&dialog.p)))) {
        return std::nullopt;
    }
    return PickFolder(*dialog.p, owner, start);
}

} // namespace cadrimo::win32
