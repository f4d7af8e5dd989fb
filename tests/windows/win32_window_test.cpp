// The Win32 window, in this process under wine's null graphics driver: fields set through
// WM_SETTEXT, Calculate pressed with BM_CLICK, the boxes answered by a presenter. Each case's
// fields, boxes, focus and files equal what the Linux window showed on the same case (read from
// the native build's window_cases_expected); the controls lie where the table says at 96 and 144
// DPI, their labels show whole, each input is named as the table names it, and Tab and the
// mnemonics go where the table says.
#include "output/directory_lock.h"
#include "output/link_rules.h"
#include "output/wide_text.h"
#include "tests/window_cases.h"
#include "ui/table/control_table.h"
#include "ui/win32/form.h"
#include "ui/win32/layout.h"
#include "ui/win32/presenter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace fs = std::filesystem;
using namespace cadrimo;
using namespace cadrimo::win32;

namespace {

struct TBox {
    std::string kind; // notice, error, wait
    std::string text;
    std::string informative;
    bool operator==(const TBox&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TBox& box) {
    return out << box.kind << ": " << box.text << " / " << box.informative;
}

class TRecordingPresenter final : public TPresenter {
public:
    std::vector<TBox> boxes;
    void ShowNotice(HWND, const std::wstring& text, const std::wstring& informative) override {
        boxes.push_back({"notice", Utf8Of(text), Utf8Of(informative)});
    }
    void ShowError(HWND, const std::wstring& text, const std::wstring& informative) override {
        boxes.push_back({"error", Utf8Of(text), Utf8Of(informative)});
    }
    void ShowAbout(HWND, const std::wstring&, const std::wstring& text) override {
        boxes.push_back({"about", Utf8Of(text), ""});
    }
    std::optional<fs::path> ChooseFolder(HWND, const fs::path&) override { return std::nullopt; }
    void WaitBoxOpened(HWND box, const std::wstring& text,
                       const std::wstring& informative) override {
        boxes.push_back({"wait", Utf8Of(text), Utf8Of(informative)});
        ::SendMessageW(::GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0); // the user's Cancel
    }
};

struct TFolder {
    fs::path path;
    TFolder() {
        static int count = 0;
        path = fs::temp_directory_path() /
               ("cadrimo-window-" + std::to_string(::GetCurrentProcessId()) + "-" +
                std::to_string(++count));
        fs::create_directories(path);
    }
    ~TFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(path)) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] =
                std::string(std::istreambuf_iterator<char>(in), {});
        }
        return files;
    }
};

// A lock on a folder, held by another thread (a named mutex belongs to its thread) until the
// holder is destroyed.
class THeldFolder {
public:
    explicit THeldFolder(const fs::path& folder)
        : thread_([this, folder] {
              TDirectoryLock lock;
              THandle handle = WalkToFolder(folder);
              const bool held =
                  lock.OpenAt(handle.get()) && lock.TryLock() == TDirectoryLock::TTry::Taken;
              std::unique_lock guard(mutex_);
              held_ = held;
              ready_ = true;
              changed_.notify_all();
              changed_.wait(guard, [this] { return released_; });
          }) {
        std::unique_lock guard(mutex_);
        changed_.wait(guard, [this] { return ready_; });
    }
    ~THeldFolder() {
        {
            const std::lock_guard guard(mutex_);
            released_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    THeldFolder(const THeldFolder&) = delete;
    THeldFolder& operator=(const THeldFolder&) = delete;
    bool Held() const { return held_; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ready_ = false;
    bool released_ = false;
    bool held_ = false;
    std::thread thread_;
};

std::string TextOf(HWND control) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return Utf8Of(text);
}

std::string NameOf(const TForm& form, HWND control) {
    for (const ui::TControlRow& row : ui::kControls) {
        if (form.Control(row.name) == control) {
            return std::string(row.name);
        }
    }
    return "none";
}

// The control with the focus: the selector's own edit counts as the selector.
std::string Focused(const TForm& form) {
    HWND focus = ::GetFocus();
    if (focus != nullptr && ::GetParent(focus) == form.Control("cmbSelect")) {
        focus = ::GetParent(focus);
    }
    return NameOf(form, focus);
}

// Chooses an entry in the selector as the user's click in its list does.
void Choose(const TForm& form, int project) {
    HWND combo = form.Control("cmbSelect");
    ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(project), 0);
    ::SendMessageW(form.Window(), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(combo), CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(combo));
}

void SetText(const TForm& form, std::string_view control, const std::string& text) {
    ::SendMessageW(form.Control(control), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(WideOf(text).c_str()));
}

// The last column with ink (dark, as text is; a static's background is not), plus one, of what
// `paint` draws into a white bitmap.
template <typename TPaint> int InkWidth(HDC like, TPaint paint) {
    constexpr int kWidth = 512;
    constexpr int kHeight = 64;
    HDC dc = ::CreateCompatibleDC(like);
    HBITMAP bitmap = ::CreateCompatibleBitmap(like, kWidth, kHeight);
    HGDIOBJ before = ::SelectObject(dc, bitmap);
    RECT all{0, 0, kWidth, kHeight};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    paint(dc);
    int ink = 0;
    for (int x = 0; x < kWidth; ++x) {
        for (int y = 0; y < kHeight; ++y) {
            if (GetGValue(::GetPixel(dc, x, y)) < 128) {
                ink = x + 1;
            }
        }
    }
    ::SelectObject(dc, before);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return ink;
}

// What the Linux window showed for each case (window_cases_expected, in the native build).
nlohmann::json LinuxWindowCases() {
    const char* path = std::getenv("CADRIMO_WINDOW_CASES");
    if (path == nullptr) {
        ADD_FAILURE() << "CADRIMO_WINDOW_CASES names no file: windows.window_cases runs this test";
        return nlohmann::json::array();
    }
    std::ifstream in(path, std::ios::binary);
    return nlohmann::json::parse(in);
}

std::string WithPlaceholder(std::string text, const fs::path& folder) {
    const std::string path = folder.string();
    for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at)) {
        text.replace(at, path.size(), test_support::kFolderPlaceholder);
        at += test_support::kFolderPlaceholder.size();
    }
    return text;
}

// Tells the form its monitor's DPI is now `dpi`, as Windows does when it moves; 96 is where it
// starts.
void ChangeDpi(const TForm& form, int dpi) {
    if (dpi != 96) {
        RECT suggested{0, 0, 0, 0};
        ::SendMessageW(form.Window(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                       reinterpret_cast<LPARAM>(&suggested));
    }
}

} // namespace

class Win32Window : public ::testing::Test {
protected:
    TRecordingPresenter presenter_;
};
using Win32WindowCases = Win32Window;

// Each case as the Linux window showed it: the fields, every box whole (its folder aside), the
// focus and every file's bytes.
TEST_F(Win32WindowCases, EachCaseShowsWhatTheLinuxWindowShows) {
    const nlohmann::json linux = LinuxWindowCases();
    const std::vector<test_support::TWindowCase> cases = test_support::WindowCases();
    ASSERT_EQ(linux.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const test_support::TWindowCase& c = cases[i];
        const nlohmann::json& expected = linux[i];
        SCOPED_TRACE(c.name);
        ASSERT_EQ(expected["name"], c.name);
        const TFolder folder;
        presenter_.boxes.clear();
        TForm form(presenter_, folder.path);
        Choose(form, c.project);
        for (const auto& [control, text] : c.texts) {
            SetText(form, control, text);
        }
        EXPECT_EQ(TextOf(form.Control("lbledtDivide")), expected["fields"]["lbledtDivide"]);
        std::optional<THeldFolder> held;
        if (c.held) {
            held.emplace(folder.path);
            ASSERT_TRUE(held->Held());
        }
        ::SendMessageW(form.Control("btnCalculate"), BM_CLICK, 0, 0);
        for (TBox& box : presenter_.boxes) {
            box.informative = WithPlaceholder(box.informative, folder.path);
        }

        for (const char* field : {"ledtT1", "ledtT2", "ledtT3", "ledtT4", "ledtZ"}) {
            EXPECT_EQ(TextOf(form.Control(field)), expected["fields"][field]) << field;
        }
        ASSERT_EQ(presenter_.boxes.size(), expected["boxes"].size());
        for (std::size_t box = 0; box < presenter_.boxes.size(); ++box) {
            const nlohmann::json& linuxBox = expected["boxes"][box];
            std::string linuxInformative = linuxBox["informative"];
            if (linuxBox["kind"] == "wait") {
                // Linux names the run that holds the folder; Windows tells no other process who
                // owns a mutex.
                linuxInformative = linuxInformative.substr(0, linuxInformative.find('\n'));
            }
            EXPECT_EQ(presenter_.boxes[box],
                      (TBox{linuxBox["kind"], linuxBox["text"], linuxInformative}));
        }
        EXPECT_EQ(Focused(form), expected["focus"]);
        EXPECT_EQ(nlohmann::json(folder.Files()), expected["files"]);
    }
}

TEST_F(Win32Window, TheControlsLieWhereTheTableSaysAtEachDpi) {
    TForm form(presenter_, {});
    for (const int dpi : {96, 144}) {
        ChangeDpi(form, dpi);
        RECT client{};
        ::GetClientRect(form.Window(), &client);
        EXPECT_EQ(client.right, Scaled(ui::kClientWidth, dpi)) << dpi;
        EXPECT_EQ(client.bottom, Scaled(ui::kClientHeight, dpi)) << dpi;
        for (const TPlacedWindow& placed : CreationOrder()) {
            const std::string name = std::string(placed.row->name) + (placed.ownLabel    ? "Label"
                                                                      : placed.nameLabel ? "Name"
                                                                                         : "");
            RECT rect{};
            ::GetWindowRect(form.Control(name), &rect);
            ::MapWindowPoints(nullptr, form.Window(), reinterpret_cast<POINT*>(&rect), 2);
            EXPECT_EQ(rect.left, Scaled(placed.left, dpi)) << name << " at " << dpi;
            EXPECT_EQ(rect.top, Scaled(placed.top, dpi)) << name << " at " << dpi;
            EXPECT_EQ(rect.right - rect.left, Scaled(placed.width, dpi)) << name << " at " << dpi;
            // The selector's closed height cannot go below its font's line and frame: wine's
            // dialog font leaves it 2 px taller than the table's.
            const int slack = placed.row->kind == ui::TControlKind::ComboBox ? Scaled(2, dpi) : 0;
            EXPECT_GE(rect.bottom - rect.top, Scaled(placed.height, dpi)) << name << " at " << dpi;
            EXPECT_LE(rect.bottom - rect.top, Scaled(placed.height, dpi) + slack)
                << name << " at " << dpi;
        }
    }
}

// Where the system's font runs wider than a label's box, the label keeps the table's height,
// condensed, and shows its whole text: its last glyph's ink, a colon's that reaches past its
// advance included.
TEST_F(Win32Window, EachLabelShowsItsWholeTextInTheTablesHeight) {
    TForm form(presenter_, {});
    for (const int dpi : {96, 144}) {
        ChangeDpi(form, dpi);
        for (const TPlacedWindow& placed : CreationOrder()) {
            if (!placed.ownLabel && placed.row->kind != ui::TControlKind::Label) {
                continue;
            }
            const std::string name =
                std::string(placed.row->name) + (placed.ownLabel ? "Label" : "");
            HWND label = form.Control(name);
            // NOLINTNEXTLINE(performance-no-int-to-ptr): WM_GETFONT answers with the handle
            auto* font = reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0));
            LOGFONTW shape{};
            ::GetObjectW(font, sizeof(shape), &shape);
            EXPECT_EQ(shape.lfHeight, -Scaled(placed.row->fontPx, dpi)) << name << " at " << dpi;
            HDC screen = ::GetDC(label);
            const int painted = InkWidth(screen, [&](HDC dc) {
                ::SendMessageW(label, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
            });
            const std::wstring text = WideOf(TextOf(label));
            const int whole = InkWidth(screen, [&](HDC dc) {
                HGDIOBJ before = ::SelectObject(dc, font);
                RECT room{0, 0, 512, 64};
                ::DrawTextW(dc, text.c_str(), -1, &room, DT_LEFT | DT_SINGLELINE);
                ::SelectObject(dc, before);
            });
            ::ReleaseDC(label, screen);
            EXPECT_GT(whole, 0) << name;
            EXPECT_EQ(painted, whole) << name << " at " << dpi << ": " << TextOf(label);
        }
    }
}

TEST_F(Win32Window, TabWalksTheTableOrderEachControlAfterItsLabel) {
    TForm form(presenter_, {});
    std::vector<const ui::TControlRow*> stops;
    for (const ui::TControlRow& row : ui::kControls) {
        if (row.tabOrder != ui::kNoTab) {
            stops.push_back(&row);
        }
    }
    std::sort(stops.begin(), stops.end(),
              [](const auto* a, const auto* b) { return a->tabOrder < b->tabOrder; });
    EXPECT_EQ(Focused(form), stops.front()->name);
    HWND at = form.Control(stops.front()->name);
    for (std::size_t i = 1; i <= stops.size(); ++i) {
        at = ::GetNextDlgTabItem(form.Window(), at, FALSE);
        EXPECT_EQ(NameOf(form, at), stops[i % stops.size()]->name) << i;
    }
    // A label's mnemonic goes to the next tab stop after it: the help table's labels stand
    // before their controls, a name label at most between them.
    for (const ui::TControlHelp& help : ui::kControlHelp) {
        if (!help.label.empty()) {
            const std::string label =
                std::string(help.label) + (help.label == help.control ? "Label" : "");
            HWND before = ::GetWindow(form.Control(help.control), GW_HWNDPREV);
            if (before != form.Control(label)) {
                before = ::GetWindow(before, GW_HWNDPREV);
            }
            EXPECT_EQ(before, form.Control(label)) << help.control;
        }
    }
}

// Windows' own naming (the default MSAA proxy) gives a control the text of the static right
// before it in z-order, its '&' taken out, shown or not: that is the help table's name, as the
// Linux window and the page give it. wine has no MSAA to ask, so the order itself is checked.
TEST_F(Win32Window, TheStaticBeforeEachInputCarriesTheTablesName) {
    TForm form(presenter_, {});
    for (const ui::TControlHelp& help : ui::kControlHelp) {
        if (ui::FindControl(help.control)->kind == ui::TControlKind::Button) {
            continue; // named by its own text
        }
        HWND before = ::GetWindow(form.Control(help.control), GW_HWNDPREV);
        wchar_t className[16] = {};
        ::GetClassNameW(before, className, 16);
        EXPECT_STREQ(className, L"Static") << help.control;
        std::string name = TextOf(before);
        std::erase(name, '&');
        EXPECT_EQ(name, help.name) << help.control;
        // A name label is for screen readers only: the user sees the table's labels alone.
        if (HWND nameLabel = form.Control(std::string(help.control) + "Name")) {
            EXPECT_EQ(nameLabel, before) << help.control;
            EXPECT_FALSE(::IsWindowVisible(nameLabel)) << help.control;
        }
    }
}

TEST_F(Win32Window, EachMnemonicMovesTheFocusToItsControl) {
    TForm form(presenter_, {});
    ::ShowWindow(form.Window(), SW_SHOW);
    ::SetForegroundWindow(form.Window());
    for (const ui::TControlHelp& help : ui::kControlHelp) {
        if (help.accessKey == '\0') {
            continue;
        }
        ::SendMessageW(form.Window(), WM_NEXTDLGCTL,
                       reinterpret_cast<WPARAM>(form.Control("btnClose")), TRUE);
        MSG key{::GetFocus(), WM_SYSCHAR, static_cast<WPARAM>(std::tolower(help.accessKey)),
                0x20000000,   0,          {}};
        EXPECT_NE(::IsDialogMessageW(form.Window(), &key), 0) << help.accessKey;
        EXPECT_EQ(Focused(form), help.control) << "Alt+" << help.accessKey;
    }
}

TEST_F(Win32Window, CloseDuringARunWaitsForItsEnd) {
    const TFolder folder;
    // The notice of bad input is open: a Close there must not pull the window from under it.
    bool openWhileNotice = false;
    struct TClosingPresenter final : TPresenter {
        TForm* form = nullptr;
        bool* open = nullptr;
        void ShowNotice(HWND owner, const std::wstring&, const std::wstring&) override {
            ::SendMessageW(owner, WM_CLOSE, 0, 0);
            ::SendMessageW(form->Control("btnCalculate"), BM_CLICK, 0, 0); // dropped
            *open = form->IsOpen();
        }
        void ShowError(HWND, const std::wstring&, const std::wstring&) override {}
        void ShowAbout(HWND, const std::wstring&, const std::wstring&) override {}
        std::optional<fs::path> ChooseFolder(HWND, const fs::path&) override { return {}; }
    } closing;
    TForm closable(closing, folder.path);
    closing.form = &closable;
    closing.open = &openWhileNotice;
    SetText(closable, "edtXtal", "abc");
    ::SendMessageW(closable.Control("btnCalculate"), BM_CLICK, 0, 0);
    EXPECT_TRUE(openWhileNotice);
    EXPECT_FALSE(closable.IsOpen());
}
