#include "web/web_window.h"

#include "calc/calc_error.h"

#include <emscripten.h>

#include <cstdlib>

namespace cadrimo::web {

namespace {

// The page's side: Module.ui, set by the page when it creates the module. Texts travel as
// UTF-8 bytes with their length, so that nothing of them is lost on the way.
// The bodies are JavaScript, which clang-format must leave alone.
// clang-format off
EM_JS(void, PageBeginBusy, (), { Module["ui"]["beginBusyCursor"](); });
EM_JS(void, PageEndBusy, (), { Module["ui"]["endBusyCursor"](); });
EM_JS(void, PageClearFields, (), { Module["ui"]["clearTimingFields"](); });
EM_JS(void, PageShowFields, (int t1, int t2, int t3, int t4, int z, int withT4), {
    Module["ui"]["showTimingFields"]({T1: t1, T2: t2, T3: t3, T4: withT4 ? t4 : null, Z: z});
});
EM_ASYNC_JS(void, PageRefresh, (), { await Module["ui"]["refreshWindow"](); });
EM_ASYNC_JS(void, PageNotice, (const char* text, int length, const char* info, int infoLength), {
    const decode = (p, n) => new TextDecoder().decode(HEAPU8.slice(p, p + n));
    await Module["ui"]["showNotice"](decode(text, length), decode(info, infoLength));
});
// Gives 0, or the error text of a failed copy as a malloc'ed UTF-8 string.
EM_ASYNC_JS(char*, PageFileWritten, (const char* path, int length), {
    const name = new TextDecoder().decode(HEAPU8.slice(path, path + length));
    const error = await Module["ui"]["fileWritten"](name);
    if (!error) {
        return 0;
    }
    const size = lengthBytesUTF8(error) + 1;
    const copy = _malloc(size);
    stringToUTF8(error, copy, size);
    return copy;
});
// clang-format on

} // namespace

void TWebWindow::BeginBusyCursor() {
    PageBeginBusy();
}

void TWebWindow::EndBusyCursor() {
    PageEndBusy();
}

void TWebWindow::ClearTimingFields() {
    PageClearFields();
}

void TWebWindow::ShowTimingFields(const TTimingSet& set, bool withT4) {
    PageShowFields(set.T1, set.T2, set.T3, set.T4, set.Z, withT4 ? 1 : 0);
}

void TWebWindow::RefreshWindow() {
    PageRefresh();
}

void TWebWindow::ShowNotice(const std::string& text) {
    // Where the files went: the page names every file of the run so far.
    std::string info;
    for (const std::string& name : written_) {
        info += (info.empty() ? "" : ", ") + name;
    }
    PageNotice(text.data(), static_cast<int>(text.size()), info.data(),
               static_cast<int>(info.size()));
}

void TWebWindow::FileReported(const TFileReport& report) {
    if (report.state != TFileState::Written) {
        return;
    }
    const std::filesystem::path& path = report.path;
    const std::string name = path.filename().string();
    written_.push_back(name);
    const std::string full = path.string();
    if (char* error = PageFileWritten(full.data(), static_cast<int>(full.size()))) {
        const std::string text(error);
        std::free(error);
        throw TCalcError(text, full);
    }
}

} // namespace cadrimo::web
