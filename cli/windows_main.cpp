// cadrimo-calc's entry point on Windows: the command line as UTF-16, turned into the UTF-8
// arguments the rest of the program reads; the standard streams as bytes, but a console's,
// which shows each line through WriteConsoleW.
#include "cli/calc_main.h"
#include "cli/console_stream.h"
#include "output/wide_text.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <iostream>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// The console's own call for the text of a stream that is a console; none for a file or a pipe,
// which take the bytes as they are.
std::optional<cadrimo::TConsoleStream> ConsoleStreamOf(DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr ||
        ::GetConsoleMode(handle, &mode) == 0) {
        return std::nullopt;
    }
    return std::optional<cadrimo::TConsoleStream>(std::in_place, [handle](std::wstring_view text) {
        DWORD written = 0;
        ::WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    });
}

// Puts the console's buffer under `stream` for as long as it lives.
class TConsoleRedirect {
public:
    TConsoleRedirect(std::ostream& stream, DWORD which)
        : stream_(stream), console_(ConsoleStreamOf(which)) {
        if (console_) {
            old_ = stream_.rdbuf(&*console_);
        }
    }
    ~TConsoleRedirect() {
        if (console_) {
            stream_.flush();
            console_->Finish();
            stream_.rdbuf(old_);
        }
    }
    TConsoleRedirect(const TConsoleRedirect&) = delete;
    TConsoleRedirect& operator=(const TConsoleRedirect&) = delete;

private:
    std::ostream& stream_;
    std::optional<cadrimo::TConsoleStream> console_;
    std::streambuf* old_ = nullptr;
};

} // namespace

int wmain(int argc, wchar_t** argv) {
    // Text mode would turn each "\n" into "\r\n": --print must give the file's bytes.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    const TConsoleRedirect out(std::cout, STD_OUTPUT_HANDLE);
    const TConsoleRedirect err(std::cerr, STD_ERROR_HANDLE);
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) {
        args.push_back(cadrimo::Utf8Of(argv[i]));
    }
    std::vector<char*> pointers;
    for (std::string& arg : args) {
        pointers.push_back(arg.data());
    }
    pointers.push_back(nullptr);
    return cadrimo::RunCalcMain(argc, pointers.data());
}
