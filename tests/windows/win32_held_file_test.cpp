// The Win32 window while another program (file_holder.exe, CADRIMO_FILE_HOLDER) holds
// t1234led.inc, the default run's second file: a box without Cancel says so during the wait,
// with its texts where a screen reader reads them, and is gone before the run's last box, whether
// the holder lets go within the wait or never does.
#include "output/wide_text.h"
#include "ui/win32/form.h"
#include "ui/win32/presenter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace fs = std::filesystem;
using namespace cadrimo;
using namespace cadrimo::win32;

namespace {

std::string TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return Utf8Of(text);
}

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What a screen reader finds in a wait box the moment it opens: its caption, its texts in
// order, and its buttons.
struct TWaitBoxSeen {
    std::string caption;
    std::vector<std::string> texts;
    int buttons = 0;
    bool visible = false;
};

TWaitBoxSeen Look(HWND box) {
    TWaitBoxSeen seen{TextOf(box), {}, 0, ::IsWindowVisible(box) != 0};
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t kind[16] = {};
        ::GetClassNameW(child, kind, 16);
        if (std::wstring_view(kind) == L"Button") {
            ++seen.buttons;
        } else {
            seen.texts.push_back(TextOf(child));
        }
    }
    return seen;
}

class TWatchingPresenter final : public TPresenter {
public:
    std::vector<TWaitBoxSeen> waitBoxes;
    std::vector<std::string> boxes; // "notice: …", "error: text / informative"
    // Whether any wait box was still there when the run's notice or error box came.
    bool waitBoxAtTheEnd = false;

    void WaitBoxOpened(HWND box, const std::wstring&, const std::wstring&) override {
        waitBoxes.push_back(Look(box));
        box_ = box;
    }
    void ShowNotice(HWND, const std::wstring& text, const std::wstring&) override {
        Ended("notice: " + Utf8Of(text));
    }
    void ShowError(HWND, const std::wstring& text, const std::wstring& informative) override {
        Ended("error: " + Utf8Of(text) + " / " + Utf8Of(informative));
    }
    void ShowAbout(HWND, const std::wstring&, const std::wstring&) override {}
    std::optional<fs::path> ChooseFolder(HWND, const fs::path&) override { return {}; }

private:
    void Ended(const std::string& box) {
        boxes.push_back(box);
        waitBoxAtTheEnd = waitBoxAtTheEnd || (box_ != nullptr && ::IsWindow(box_) != 0);
    }
    HWND box_ = nullptr;
};

// file_holder.exe holding `file` for `ms` milliseconds, from when the constructor returns.
class THolder {
public:
    THolder(const fs::path& file, int ms, const fs::path& ready) {
        const char* program = std::getenv("CADRIMO_FILE_HOLDER");
        if (program == nullptr) {
            ADD_FAILURE() << "CADRIMO_FILE_HOLDER names no program";
            return;
        }
        std::wstring line = L"\"" + WideOf(program) + L"\" \"" + file.wstring() + L"\" " +
                            std::to_wstring(ms) + L" \"" + ready.wstring() + L"\"";
        STARTUPINFOW start{};
        start.cb = sizeof(start);
        if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &start, &process_) == 0) {
            ADD_FAILURE() << "file_holder.exe did not start: " << ::GetLastError();
            return;
        }
        for (int tries = 0; tries < 600 && !fs::exists(ready); ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(fs::exists(ready)) << "file_holder.exe holds nothing";
    }
    ~THolder() {
        if (process_.hProcess != nullptr) {
            ::TerminateProcess(process_.hProcess, 0);
            ::WaitForSingleObject(process_.hProcess, INFINITE);
            ::CloseHandle(process_.hProcess);
            ::CloseHandle(process_.hThread);
        }
    }
    THolder(const THolder&) = delete;
    THolder& operator=(const THolder&) = delete;

private:
    PROCESS_INFORMATION process_{};
};

struct THeldCase {
    const char* name;
    int holdMs;  // from before Calculate; the wait lasts 2 s
    bool letsGo; // within the wait
};

} // namespace

TEST(Win32WindowHeldFile, ABoxSaysSoDuringTheWaitAndIsGoneBeforeTheRunsLastBox) {
    const fs::path base =
        fs::temp_directory_path() / ("cadrimo-held-" + std::to_string(::GetCurrentProcessId()));
    for (const THeldCase& c : {THeldCase{"lets go within the wait", 1500, true},
                               THeldCase{"never lets go", 60000, false}}) {
        SCOPED_TRACE(c.name);
        const fs::path folder = base / "out";
        fs::remove_all(base);
        fs::create_directories(folder);
        for (const char* name : {"iftable.inc", "t1234led.inc"}) {
            std::ofstream(folder / name, std::ios::binary) << "old\r\n";
        }
        TWatchingPresenter presenter;
        TForm form(presenter, folder);
        ::ShowWindow(form.Window(), SW_SHOW);
        {
            const THolder holder(folder / "t1234led.inc", c.holdMs, base / "ready");
            ::SendMessageW(form.Control("btnCalculate"), BM_CLICK, 0, 0);
        }

        ASSERT_EQ(presenter.waitBoxes.size(), 1U);
        const TWaitBoxSeen& box = presenter.waitBoxes.front();
        EXPECT_TRUE(box.visible);
        EXPECT_EQ(box.caption, "Cadrimo");
        EXPECT_EQ(box.texts,
                  (std::vector<std::string>{
                      "Waiting for t1234led.inc, which another program holds (up to 2 s).",
                      "Folder: " + folder.string()}));
        EXPECT_EQ(box.buttons, 0); // the wait cannot be given up, and ends by itself
        EXPECT_FALSE(presenter.waitBoxAtTheEnd);
        EXPECT_EQ(::FindWindowW(L"CadrimoWaitBox", nullptr), nullptr);
        ASSERT_EQ(presenter.boxes.size(), 1U);
        if (c.letsGo) {
            EXPECT_EQ(presenter.boxes[0].rfind("notice: ", 0), 0U) << presenter.boxes[0];
            EXPECT_NE(Contents(folder / "t1234led.inc"), "old\r\n");
        } else {
            EXPECT_EQ(presenter.boxes[0], "error: in use by another program / Written to " +
                                              folder.string() + ": iftable.inc\nNot written to " +
                                              folder.string() + ": t1234led.inc");
            EXPECT_EQ(Contents(folder / "t1234led.inc"), "old\r\n");
        }
    }
    fs::remove_all(base);
}
