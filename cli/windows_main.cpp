// cadrimo-calc's entry point on Windows: the command line as UTF-16, turned into the UTF-8
// arguments the rest of the program reads; the standard streams as bytes.
#include "cli/calc_main.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>
#include <windows.h>

namespace {

std::string Utf8Of(const wchar_t* wide) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back(); // the terminating null
    return utf8;
}

// The console shows the UTF-8 the program prints while it runs; its code page is put back at
// exit, and on Ctrl+C, which ends the process without unwinding.
UINT oldOutputPage = 0;

BOOL WINAPI RestoreOnInterrupt(DWORD) {
    ::SetConsoleOutputCP(oldOutputPage);
    return FALSE; // the default handler ends the process
}

class TUtf8Console {
public:
    TUtf8Console() {
        oldOutputPage = ::GetConsoleOutputCP();
        // No console (output to a file or pipe, or a GUI parent): nothing to set.
        if (oldOutputPage != 0 && oldOutputPage != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) {
            ::SetConsoleCtrlHandler(RestoreOnInterrupt, TRUE);
            set_ = true;
        }
    }
    ~TUtf8Console() {
        if (set_) {
            ::SetConsoleOutputCP(oldOutputPage);
        }
    }
    TUtf8Console(const TUtf8Console&) = delete;
    TUtf8Console& operator=(const TUtf8Console&) = delete;

private:
    bool set_ = false;
};

} // namespace

int wmain(int argc, wchar_t** argv) {
    // Text mode would turn each "\n" into "\r\n": --print must give the file's bytes.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    const TUtf8Console console;
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) {
        args.push_back(Utf8Of(argv[i]));
    }
    std::vector<char*> pointers;
    for (std::string& arg : args) {
        pointers.push_back(arg.data());
    }
    pointers.push_back(nullptr);
    return cadrimo::RunCalcMain(argc, pointers.data());
}
