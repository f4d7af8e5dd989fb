#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

namespace cadrimo::win32 {

// The window's boxes. The window goes through this seam so that tests can answer the boxes
// directly instead of chasing modal dialogs. `informative` goes below the text (none when empty).
class TPresenter {
public:
    virtual ~TPresenter() = default;

    // A notice of the run: the text and one OK button. Returns once the user has closed it.
    virtual void ShowNotice(HWND owner, const std::wstring& text,
                            const std::wstring& informative) = 0;
    // An error that ended a run: an error box with the error's text.
    virtual void ShowError(HWND owner, const std::wstring& text,
                           const std::wstring& informative) = 0;
    virtual void ShowAbout(HWND owner, const std::wstring& title, const std::wstring& text) = 0;
    // The folder chooser, opened at `start`: the folder chosen, or nothing on Cancel.
    virtual std::optional<std::filesystem::path>
    ChooseFolder(HWND owner, const std::filesystem::path& start) = 0;
    // A box that says the run waits has just opened; it leaves the window usable. A wait for
    // the folder has a Cancel button (IDCANCEL), which gives the run up; a wait for a file
    // another program holds has none and ends by itself.
    virtual void WaitBoxOpened(HWND box, const std::wstring& text,
                               const std::wstring& informative) {
        static_cast<void>(box);
        static_cast<void>(text);
        static_cast<void>(informative);
    }
};

// MessageBoxW and IFileOpenDialog, as the user sees them.
class TSystemPresenter final : public TPresenter {
public:
    void ShowNotice(HWND owner, const std::wstring& text, const std::wstring& informative) override;
    void ShowError(HWND owner, const std::wstring& text, const std::wstring& informative) override;
    void ShowAbout(HWND owner, const std::wstring& title, const std::wstring& text) override;
    std::optional<std::filesystem::path> ChooseFolder(HWND owner,
                                                      const std::filesystem::path& start) override;
};

} // namespace cadrimo::win32
