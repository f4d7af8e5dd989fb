// Holds a file open as another program would: file_holder FILE MILLISECONDS READY. Opens FILE
// with the C library's fopen (shared for reading and writing, not for deleting, as a virus
// scanner's handle is), makes the file READY to say so, and closes FILE after MILLISECONDS.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fputs("usage: file_holder FILE MILLISECONDS READY\n", stderr);
        return 64;
    }
    std::FILE* held = _wfopen(argv[1], L"rb");
    if (held == nullptr) {
        std::perror("file_holder");
        return 1;
    }
    std::FILE* ready = _wfopen(argv[3], L"wb");
    if (ready == nullptr || std::fclose(ready) != 0) {
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(std::wcstol(argv[2], nullptr, 10)));
    return std::fclose(held) == 0 ? 0 : 1;
}
